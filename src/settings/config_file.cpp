// config.ini: the settings kept between runs of the desktop program.
#include "config_file.h"

#include <cstring>
#include <string>

#include "files.h"
#include "identity.h"
#include "ini_file.h"
#include "settings.h"
#include "settings_table.h"

namespace {

bool IsWindowGroup(const SettingDef& def) {
  return std::strcmp(def.group, "Window") == 0;
}

// A per-format key belongs to the file only while its format is in the list of its group.
bool FormatListed(const SettingDef& def) {
  if (!def.format) return true;
  const std::vector<std::string>& list =
      std::strcmp(def.group, "Input") == 0 ? InputExtensions() : OutputExtensions();
  for (const std::string& ext : list)
    if (ext == def.format) return true;
  return false;
}

void ReadSetting(const IniReader& ini, const SettingDef& def, Settings& settings) {
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::string>) {
          *field = ini.ReadText(def.group, def.key, *field);
        } else if constexpr (std::is_same_v<T, float>) {
          *field = ini.ReadFloat(def.group, def.key, *field);
        } else {
          // The field already holds the default of the reset; a few keys read another value
          // when a file lacks them (CFG 0 marks a file older than the version key).
          int32_t fallback = def.hasMissingValue ? def.missingValue : static_cast<int32_t>(*field);
          *field = static_cast<T>(ini.ReadInt(def.group, def.key, fallback));
        }
      },
      def.field(settings));
}

void WriteSetting(IniWriter& ini, const SettingDef& def, const Settings& settings) {
  std::visit(
      [&](auto* field) {
        using T = std::remove_pointer_t<decltype(field)>;
        if constexpr (std::is_same_v<T, std::string>)
          ini.WriteText(def.key, *field);
        else if constexpr (std::is_same_v<T, float>)
          ini.WriteFloat(def.key, *field);
        else if (static_cast<const void*>(field) == &settings.General.CFG)
          ini.WriteInt(def.key, ConfigVersion);  // the file is in today's format whatever was read
        else
          ini.WriteInt(def.key, static_cast<int32_t>(*field));
      },
      // The table's accessors hand out writable fields; here they are only read.
      def.field(const_cast<Settings&>(settings)));
}

// Values that older versions of the file stored differently.
void UpgradeOldFile(const IniReader& ini, Settings& settings) {
  const int32_t version = settings.General.CFG;
  if (version < 11 && settings.Advanced.FilenameMask.find("%ext%") == std::string::npos)
    settings.Advanced.FilenameMask += ".%ext%";
  if (version < 14 && settings.Input.RAWLoadAs != 0) settings.Input.RAWLoadAs += 2;
  if (version < 19) {
    // The colour modes were once stored under other keys.
    int32_t psd = ini.ReadInt("Input", "PSD Color Model", 0);
    if (psd != 0) settings.Input.PSDColorMode = psd;
    int32_t tiff = ini.ReadInt("Output", "TIFF Color Model", 0);
    if (tiff != 0) settings.Output.TIFFColorMode = tiff;
  }
}

}  // namespace

void LoadSettings(Settings& settings, DesktopSize desktop) {
  // Every key missing from the file keeps the default the reset gives it.
  ResetSettings(settings, false, desktop);
  IniReader ini;
  if (!ini.Open(settings.ConfigPath)) return;  // CFG stays 19: nothing to upgrade
  // Every key is read, the per-format ones of formats not in the lists and the window
  // geometry that Save Window Position 0 left out included.
  for (const SettingDef& def : SettingsTable())
    ReadSetting(ini, def, settings);
  UpgradeOldFile(ini, settings);
}

void SaveSettings(const Settings& settings) {
  if (settings.ConfigPath.empty()) return;
  IniWriter ini;
  const char* group = nullptr;
  for (const SettingDef& def : SettingsTable()) {
    // A group is written even when none of its keys are (Window with Save Window Position 0).
    if (!group || std::strcmp(group, def.group) != 0) {
      group = def.group;
      ini.Group(group);
    }
    if (IsWindowGroup(def) && settings.General.SaveWindowPosition != 1) continue;
    if (!FormatListed(def)) continue;
    WriteSetting(ini, def, settings);
  }
  // Nothing to report: a file that cannot be written leaves the settings in memory only, and
  // the old file as it was.
  const std::string text = ini.Text();
  WriteWholeFile(settings.ConfigPath, text.data(), text.size());
}
