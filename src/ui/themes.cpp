// Icon themes.
#include "themes.h"

#include <QBuffer>
#include <QImageReader>
#include <array>

#include "files.h"
#include "folder_reader.h"
#include "identity.h"
#include "theme_archive.h"
#include "unicode.h"

namespace {

constexpr size_t kDisplayNameBytes = 255;
// A theme's pictures are icons: anything larger is not one, and is not decoded.
constexpr int kLargestImageSide = 1024;
// A theme.cfg names a few dozen pictures; one far larger is not a theme's.
constexpr size_t kLargestThemeCfg = 64 * 1024;

std::string TrimIniValue(std::string value) {
  for (const char* characters : {" ", "\t", "\r", "\n"})
    value = Trim(value, characters);
  return value;
}

std::string ArchivePath(const std::string& folder, const std::string& name) {
  return folder + name + ".zip";
}

// The entry that value names: itself when it names a PNG file, else value_size.png.
std::string EntryName(const std::string& value, int size) {
  if (AsciiLower(value).find(".png") != std::string::npos) return value;
  return value + "_" + std::to_string(size) + ".png";
}

QPixmap DecodePng(const std::string& bytes) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kLargestImageSide || size.height() > kLargestImageSide)
    return QPixmap();
  return QPixmap::fromImage(reader.read());
}

void LoadSet(std::map<std::string, QPixmap>& set, const std::string& cfg, const char* section,
             int size, const std::map<std::string, std::string>& entries) {
  for (auto& [key, image] : set) {
    const std::string value = IniValue(cfg, section, key);
    if (value.empty()) continue;
    auto entry = entries.find(EntryName(value, size));
    if (entry == entries.end()) continue;
    QPixmap decoded = DecodePng(entry->second);
    if (!decoded.isNull()) image = decoded;
  }
}

}  // namespace

std::string ThemeFolderFor(const std::string& programFolder) {
  const std::string beside = programFolder + "gfx/";
  const std::string installed = programFolder + "../share/" + ProgramShortName + "/gfx/";
  return !IsFolder(beside) && IsFolder(installed) ? installed : beside;
}

std::string ThemeFolder() {
  return ThemeFolderFor(ProgramFolder());
}

std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
  const std::string lower = AsciiLower(text);
  const size_t a = lower.find(AsciiLower("[" + section + "]"));
  if (a == std::string::npos) return std::string();
  size_t e = lower.find('[', a + 1);
  if (e == std::string::npos) e = lower.size();
  // A key is found only at the start of a line: after the CR LF that ends the line before.
  const size_t b = lower.find(AsciiLower("\r\n" + key), a);
  if (b == std::string::npos || b <= a || b >= e) return std::string();
  const size_t c = lower.find("\r\n", b + 1);
  if (c == std::string::npos) return std::string();
  const std::string line = text.substr(b, c - b);
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return std::string();
  const size_t next = line.find('=', equals + 1);
  return TrimIniValue(
      line.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1));
}

std::string ThemeDisplayName(const std::string& folder, const std::string& name) {
  const std::string path = ArchivePath(folder, name);
  if (FileSize(path) <= 0) return name;
  std::string start = ReadThemeArchiveEntryStart(path, "theme.cfg", kDisplayNameBytes);
  start.resize(std::min(start.find('\0'), start.size()));
  return IniValue(start, "Theme", "Name");
}

ThemeTable EnumerateThemes(const std::string& folder) {
  ThemeTable table;
  FolderReader reader(folder);
  while (const char* entry = reader.Next()) {
    const std::string file = entry;
    if (file.size() <= 4 || AsciiLower(file.substr(file.size() - 4)) != ".zip") continue;
    if (!IsFile(folder + file)) continue;
    const std::string name = file.substr(0, file.size() - 4);
    table[name] = ThemeDisplayName(folder, name);
  }
  return table;
}

void LoadThemeImages(ThemeImages& images, Settings& settings, const std::string& folder,
                     const ThemeTable& table, bool buttons, bool menuIcons, bool toolbarIcons) {
  std::string& theme = settings.Interface.UITheme;
  if (!PathExists(ArchivePath(folder, theme)) && !table.empty()) theme = table.rbegin()->first;
  const std::string path = ArchivePath(folder, theme);
  if (FileSize(path) <= 0) return;
  const std::map<std::string, std::string> entries = ReadThemeArchive(path);
  auto cfg = entries.find("theme.cfg");
  if (cfg == entries.end() || cfg->second.size() > kLargestThemeCfg) return;
  if (buttons) LoadSet(images.buttons, cfg->second, "Buttons", IconPixelSize(0), entries);
  if (menuIcons) LoadSet(images.menuIcons, cfg->second, "Icons", IconPixelSize(0), entries);
  if (toolbarIcons)
    LoadSet(images.toolbarIcons, cfg->second, "Icons", IconPixelSize(settings.Interface.UISize),
            entries);
}
