// The real desktop program on an X server of its own: a key press on the empty list, the
// warning it brings, closing the window, and what the configuration file holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "files.h"
#include "image_readback.h"
#include "radiance_writer.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Every wait on the server or the program ends after this: a window that never comes or never
// goes fails the test in seconds.
constexpr int kPatienceSeconds = 20;

const char kTitle[] = "Brivanta HDR to IMAGE 2.6";

// The full path of a command on PATH, or "" when there is none.
std::string FindCommand(const std::string& name) {
  int code = -1;
  std::string path = RunCommand("command -v " + ShellQuote(name) + " 2>/dev/null", &code);
  while (!path.empty() && path.back() == '\n')
    path.pop_back();
  return code == 0 ? path : "";
}

// A regular expression that matches text and nothing else.
std::string ExactPattern(const std::string& text) {
  std::string pattern = "^";
  for (char c : text) {
    if (std::string(".[]()*+?{}^$|\\").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "$";
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
};

// An Xvfb server started by xvfb-run for as long as the object lives. Under xvfb-run a small
// shell writes the display and its authority file to info_, then stays until that file is
// removed: five minutes at most, so a test killed midway leaves no server behind for long.
// There is no window manager, so windows have no frames and get the focus only when asked.
class XServer {
 public:
  explicit XServer(const std::string& folder)
      : folder_(folder),
        info_(folder + "x-display"),
        server_(FindCommand("xvfb-run"),
                {"-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", "/bin/sh", "-c",
                 R"(printf '%s\n%s\n' "$DISPLAY" "$XAUTHORITY" > "$0.part" && mv "$0.part" "$0"
                    i=0
                    while [ -e "$0" ] && [ $i -lt 3000 ]; do sleep 0.1; i=$((i + 1)); done)",
                 info_},
                [] {
                  ChildOptions options;
                  options.ownGroup = true;
                  return options;
                }()) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    // A server that could not start ends xvfb-run early.
    while (!IsFile(info_) && std::chrono::steady_clock::now() < deadline)
      if (server_.WaitFor(50ms)) break;
    std::istringstream lines(ReadFileBytes(info_));
    std::getline(lines, display_);
    std::getline(lines, authority_);
  }

  // Removing the file ends the shell, and xvfb-run then stops the server and removes its
  // files; whatever is left when that takes too long is killed with the group.
  ~XServer() {
    RemoveFile(info_);
    server_.WaitFor(std::chrono::seconds(kPatienceSeconds));
    // xvfb-run asks the server to stop but does not wait for it: killed before it has done so,
    // the server would leave its lock file and socket in /tmp.
    const std::string lock = "/tmp/.X" + display_.substr(display_.find(':') + 1) + "-lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    while (ready() && PathExists(lock) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
  }

  bool ready() const { return !display_.empty(); }
  std::string failure() const { return server_.output(); }

  // The variables a program needs to reach this server.
  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + display_, "XAUTHORITY=" + authority_, "WAYLAND_DISPLAY"};
  }

  // Runs xdotool with args (a shell fragment) and returns what it printed on stdout, without
  // the last line break; code gets its exit code, 124 when it ran out of time.
  std::string Xdo(const std::string& args, int* code = nullptr) const {
    return Run("timeout " + std::to_string(kPatienceSeconds) + " xdotool " + args, code);
  }

  // The first visible window titled exactly title, waiting for it to appear; "" when none did.
  std::string FindWindow(const std::string& title) const {
    const std::string found =
        Xdo("search --sync --onlyvisible --name " + ShellQuote(ExactPattern(title)));
    return found.substr(0, found.find('\n'));
  }

  // Whether no visible window titled title is left, waiting for the last to go.
  bool WindowGone(const std::string& title) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    do {
      int code = -1;
      if (Xdo("search --onlyvisible --name " + ShellQuote(ExactPattern(title)), &code).empty() &&
          code == 1)
        return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // Gives window the keyboard focus, then types keys (xdotool's names, "alt+x") as a user does.
  // Keys sent to a window without the focus reach it, but it is not the active window then and
  // its shortcuts stay silent.
  bool PressKeys(const std::string& window, const std::string& keys) const {
    int code = -1;
    Xdo("windowfocus --sync " + window + " key " + keys, &code);
    return code == 0;
  }

  // Where window lies on the screen, as xwininfo tells it; xdotool counts the offset of a
  // framed window inside its frame twice.
  Geometry AbsoluteGeometry(const std::string& window) const {
    std::istringstream lines(
        Run("timeout " + std::to_string(kPatienceSeconds) + " xwininfo -id " + window));
    Geometry g;
    const std::pair<const char*, int Geometry::*> fields[] = {
        {"Absolute upper-left X:", &Geometry::x},
        {"Absolute upper-left Y:", &Geometry::y},
        {"Width:", &Geometry::width},
        {"Height:", &Geometry::height}};
    for (std::string line; std::getline(lines, line);)
      for (const auto& [label, field] : fields)
        if (const size_t at = line.find(label); at != std::string::npos)
          g.*field = std::atoi(line.c_str() + at + std::strlen(label));
    return g;
  }

  // Whether a window manager has taken charge of the screen, waiting for one to do so.
  bool WindowManagerReady() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    do {
      if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos)
        return true;
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  Geometry WindowGeometry(const std::string& window) const {
    std::istringstream lines(Xdo("getwindowgeometry --shell " + window));
    std::map<std::string, int> values;
    for (std::string line; std::getline(lines, line);)
      if (const size_t equals = line.find('='); equals != std::string::npos)
        values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
  }

  // The text shown at (x, y) of window, selected with a triple click and read back from the
  // primary selection; "" when nothing could be selected there in time.
  std::string TextAt(const std::string& window, int x, int y) const {
    Xdo("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
        " click --repeat 3 --delay 80 1");
    // The program takes the selection when it gets to the clicks: until then it is empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
    std::string text;
    while (text.empty() && std::chrono::steady_clock::now() < deadline) {
      text = Run("QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=" + ShellQuote(folder_) + " timeout " +
                 std::to_string(kPatienceSeconds) + " " + ShellQuote(LUMAPORT_PRINT_SELECTION));
      if (text.empty()) std::this_thread::sleep_for(100ms);
    }
    return text;
  }

  // What the program holding the clipboard copied there; "" when nothing.
  std::string Copied() const {
    return Run("QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=" + ShellQuote(folder_) + " timeout " +
               std::to_string(kPatienceSeconds) + " " + ShellQuote(LUMAPORT_PRINT_SELECTION) +
               " clipboard");
  }

 private:
  std::string Run(const std::string& command, int* code = nullptr) const {
    std::string out = RunCommand(
        "DISPLAY=" + ShellQuote(display_) + " XAUTHORITY=" + ShellQuote(authority_) + " " + command,
        code);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  std::string folder_, info_;
  ChildProcess server_;
  std::string display_, authority_;
};

// The keys of one group of an INI text, with their values.
std::map<std::string, std::string> IniGroup(const std::string& text, const std::string& group) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(text);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('[') != std::string::npos && line.back() == ']') {
      inside = line.substr(line.find('[')) == "[" + group + "]";
    } else if (const size_t equals = line.find(" = "); inside && equals != std::string::npos) {
      keys[line.substr(0, equals)] = line.substr(equals + 3);
    }
  }
  return keys;
}

// What became of the program, for a failure message.
std::string Fate(ChildProcess& program) {
  const std::optional<int> code = program.WaitFor(0ms);
  return code ? "the program ended with " + std::to_string(*code) + ":\n" + program.output()
              : "the program still runs";
}

// Makes the folders of dir/config/Brivanta/lumaport/ and writes config.ini there; its path.
std::string WriteConfig(const TempFolder& dir, const std::string& text) {
  const std::string config = dir / "config/Brivanta/lumaport/config.ini";
  for (const char* folder : {"config", "config/Brivanta", "config/Brivanta/lumaport"})
    EXPECT_TRUE(MakeFolder(dir / folder));
  EXPECT_TRUE(WriteBytes(config, text));
  return config;
}

// How the program runs on the server x with its settings under dir/config. The runtime folder
// must be private to the user, as a fresh TempFolder is; the Fusion style (Qt's own, used where
// no desktop names another) makes message texts selectable.
ChildOptions ProgramOptions(const TempFolder& dir, const XServer& x) {
  ChildOptions options;
  options.folder = dir.path();
  options.ownGroup = true;
  options.environment = x.Environment();
  options.environment.insert(
      options.environment.end(),
      {"XDG_CONFIG_HOME=" + dir / "config", "XDG_RUNTIME_DIR=" + dir.path(), "QT_QPA_PLATFORM=xcb",
       "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE=fusion"});
  return options;
}

struct HistoryCase {
  const char* name;
  const char* history;  // Out Folders History
  bool kept;            // whether Recent Out Folders survives the session
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
  *out << "Out Folders History = " << c.history;
}

class DesktopSession : public ::testing::TestWithParam<HistoryCase> {};

// Starts the program without options on a configuration file that has no window geometry and
// holds two recent output folders; F5 on the empty list warns, Return dismisses the warning,
// and Alt+X ends the program after it has moved and resized the window.
TEST_P(DesktopSession, WarnsOnEmptyListAndStoresTheWindowAtExit) {
#if defined(__SANITIZE_THREAD__)
  // On an X display glib, libxcb and Qt's X plugin hand data between their own threads in
  // ways the thread checker cannot follow in uninstrumented code; the window's own threads are
  // checked by the widget tests on the offscreen platform.
  GTEST_SKIP() << "an X session is not checked under ThreadSanitizer";
#endif
  if (FindCommand("xvfb-run").empty() || FindCommand("xdotool").empty())
    GTEST_SKIP() << "xvfb-run and xdotool are needed for a session on an X server";
  const HistoryCase& c = GetParam();
  TempFolder dir;
  const std::string recent = dir / "first/" + "\t" + dir / "second/";
  for (const char* folder : {"first", "second"})
    ASSERT_TRUE(MakeFolder(dir / folder));
  const std::string config = WriteConfig(
      dir, "[General]\nCFG = 19\n[Advanced]\nOut Folders History = " + std::string(c.history) +
               "\n[File]\nRecent Out Folders = " + recent + "\n");

  XServer x(dir.path());
  ASSERT_TRUE(x.ready()) << "xvfb-run did not start a server:\n" << x.failure();
  ChildProcess program(LUMAPORT_BINARY, {}, ProgramOptions(dir, x));

  const std::string window = x.FindWindow(kTitle);
  ASSERT_FALSE(window.empty()) << "no main window; " << Fate(program);
  const Geometry first = x.WindowGeometry(window);
  EXPECT_EQ(first.x, 100) << "a file without X and Y places the window at 100, 100";
  EXPECT_EQ(first.y, 100);
  EXPECT_EQ(first.width, 510);
  EXPECT_EQ(first.height, 330);

  ASSERT_TRUE(x.PressKeys(window, "F5"));
  const std::string warning = x.FindWindow("Warning");
  ASSERT_FALSE(warning.empty()) << "F5 on the empty list brought no warning; " << Fate(program);
  // The text is the box's only line, a little below its top edge and across its middle.
  EXPECT_EQ(x.TextAt(warning, x.WindowGeometry(warning).width / 2, 17),
            "No input file(s) found. Please, add valid file(s) and try again!");
  ASSERT_TRUE(x.PressKeys(warning, "Return"));
  ASSERT_TRUE(x.WindowGone("Warning")) << "Return left the warning open";

  // Somewhere other than where it started, so the file cannot hold the old place by chance.
  x.Xdo("windowmove --sync " + window + " 37 52 windowsize --sync " + window + " 640 420");
  const Geometry last = x.WindowGeometry(window);
  EXPECT_EQ(last.x, 37);
  EXPECT_EQ(last.width, 640);
  ASSERT_TRUE(x.PressKeys(window, "alt+x"));
  const std::optional<int> code = program.WaitFor(std::chrono::seconds(kPatienceSeconds));
  ASSERT_TRUE(code.has_value()) << "Alt+X did not end the program";
  EXPECT_EQ(*code, 0) << program.output();

  // Without a window manager there is no frame: the stored position is the window's own.
  const std::string saved = ReadFileBytes(config);
  const std::map<std::string, std::string> stored = IniGroup(saved, "Window");
  EXPECT_EQ(stored, (std::map<std::string, std::string>{{"IsMaximized", "0"},
                                                        {"Width", std::to_string(last.width)},
                                                        {"Height", std::to_string(last.height)},
                                                        {"X", std::to_string(last.x)},
                                                        {"Y", std::to_string(last.y)}}))
      << saved;
  EXPECT_EQ(IniGroup(saved, "Advanced")["Out Folders History"], c.history);
  const std::map<std::string, std::string> file = IniGroup(saved, "File");
  ASSERT_EQ(file.count("Recent Out Folders"), 1u) << saved;
  EXPECT_EQ(file.at("Recent Out Folders"), c.kept ? recent : "");
}

INSTANTIATE_TEST_SUITE_P(History, DesktopSession,
                         ::testing::Values(HistoryCase{"CleanOnExit", "0", false},
                                           HistoryCase{"KeepRecent", "1", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A file whose window is larger than any screen: the window opens at the size of the screen
// (1280 x 1024, no panels, no window manager and so no frame) and is stored so.
TEST(DesktopSessionGeometry, AHugeStoredWindowOpensAtTheScreenSize) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an X session is not checked under ThreadSanitizer";
#endif
  if (FindCommand("xvfb-run").empty() || FindCommand("xdotool").empty())
    GTEST_SKIP() << "xvfb-run and xdotool are needed for a session on an X server";
  TempFolder dir;
  const std::string config =
      WriteConfig(dir,
                  "[General]\nCFG = 19\n[Window]\nIsMaximized = 0\nX = 100\nY = 100\n"
                  "Width = 2147483647\nHeight = 2147483647\n");
  XServer x(dir.path());
  ASSERT_TRUE(x.ready()) << "xvfb-run did not start a server:\n" << x.failure();
  ChildProcess program(LUMAPORT_BINARY, {}, ProgramOptions(dir, x));

  const std::string window = x.FindWindow(kTitle);
  ASSERT_FALSE(window.empty()) << "no main window; " << Fate(program);
  const Geometry opened = x.WindowGeometry(window);
  EXPECT_EQ(opened.x, 0);
  EXPECT_EQ(opened.y, 0);
  EXPECT_EQ(opened.width, 1280);
  EXPECT_EQ(opened.height, 1024);
  ASSERT_TRUE(x.PressKeys(window, "alt+x"));
  const std::optional<int> code = program.WaitFor(std::chrono::seconds(kPatienceSeconds));
  ASSERT_TRUE(code.has_value()) << "Alt+X did not end the program";
  const std::map<std::string, std::string> stored = IniGroup(ReadFileBytes(config), "Window");
  EXPECT_EQ(
      stored,
      (std::map<std::string, std::string>{
          {"IsMaximized", "0"}, {"Width", "1280"}, {"Height", "1024"}, {"X", "0"}, {"Y", "0"}}));
}

// The size stored on this screen at one pixel a unit, the frame a window manager gives
// included, is larger than the whole screen at two (640 x 512 units): the window opens within
// it, and once the window manager has framed it, which comes after the window is shown, the
// frame lies on the screen as well.
TEST(DesktopSessionGeometry, AtTwoPixelsAUnitTheFramedWindowStaysOnTheScreen) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an X session is not checked under ThreadSanitizer";
#endif
  if (FindCommand("xvfb-run").empty() || FindCommand("xdotool").empty() ||
      FindCommand("xwininfo").empty() || FindCommand("xprop").empty() ||
      FindCommand("openbox").empty())
    GTEST_SKIP() << "xvfb-run, xdotool, x11-utils and openbox are needed for a framed window";
  TempFolder dir;
  WriteConfig(dir,
              "[General]\nCFG = 19\n[Window]\nIsMaximized = 0\nX = 0\nY = 0\n"
              "Width = 1270\nHeight = 990\n");
  XServer x(dir.path());
  ASSERT_TRUE(x.ready()) << "xvfb-run did not start a server:\n" << x.failure();
  ChildOptions managerOptions = ProgramOptions(dir, x);
  ChildProcess manager(FindCommand("openbox"), {}, managerOptions);
  ASSERT_TRUE(x.WindowManagerReady()) << "openbox did not start:\n" << manager.output();
  ChildOptions options = ProgramOptions(dir, x);
  options.environment.push_back("QT_SCALE_FACTOR=2");
  ChildProcess program(LUMAPORT_BINARY, {}, options);

  const std::string window = x.FindWindow(kTitle);
  ASSERT_FALSE(window.empty()) << "no main window; " << Fate(program);
  // Framed, the inner window lies below the title bar; then it is brought onto the screen.
  const auto onScreen = [](const Geometry& g) {
    return g.y > 0 && g.x >= 0 && g.x + g.width <= 1280 && g.y + g.height <= 1024;
  };
  Geometry opened = x.AbsoluteGeometry(window);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (!onScreen(opened) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    opened = x.AbsoluteGeometry(window);
  }
  EXPECT_TRUE(onScreen(opened)) << "the window lies at " << opened.x << ", " << opened.y << ", "
                                << opened.width << " x " << opened.height;
  // No smaller than the screen leaves room for.
  EXPECT_GE(opened.width, 1200);
  EXPECT_GE(opened.height, 900);
  ASSERT_TRUE(x.PressKeys(window, "alt+x"));
  EXPECT_TRUE(program.WaitFor(std::chrono::seconds(kPatienceSeconds)).has_value())
      << "Alt+X did not end the program";
}

}  // namespace

namespace {

// "Open With": the window started with two files and a folder lists them; a later start with a
// file hands it to the running window and ends with 0, and the window lists it after them.
TEST(DesktopOpenWith, FilesOfALaterStartJoinTheRunningWindow) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an X session is not checked under ThreadSanitizer";
#endif
  if (FindCommand("xvfb-run").empty() || FindCommand("xdotool").empty())
    GTEST_SKIP() << "xvfb-run and xdotool are needed for a session on an X server";
  TempFolder dir;
  FloatImage scene(40, 30);
  for (const char* name : {"a.hdr", "b.hdr", "d/sub/c.hdr", "e.hdr"}) {
    MakeFolder(dir / "d"), MakeFolder(dir / "d/sub");
    ASSERT_TRUE(WriteRadiance(dir / name, scene));
  }
  WriteConfig(dir, "[General]\nCFG = 19\n");
  XServer x(dir.path());
  ASSERT_TRUE(x.ready()) << "xvfb-run did not start a server:\n" << x.failure();
  // A relative name is taken from the folder the program starts in.
  ChildProcess program(LUMAPORT_BINARY, {dir / "a.hdr", "b.hdr", dir / "d"},
                       ProgramOptions(dir, x));
  const std::string window = x.FindWindow(kTitle);
  ASSERT_FALSE(window.empty()) << "no main window; " << Fate(program);

  ChildProcess second(LUMAPORT_BINARY, {dir / "e.hdr"}, ProgramOptions(dir, x));
  const std::optional<int> code = second.WaitFor(std::chrono::seconds(kPatienceSeconds));
  ASSERT_TRUE(code.has_value()) << "the second start did not end";
  EXPECT_EQ(*code, 0) << second.output();

  // The rows, copied from the list: every row selected, then Ctrl+C, until all four are there.
  // One click gives the list the focus (two would be a double click, which adds files).
  const std::string expected =
      dir / "a.hdr" + "\n" + dir / "b.hdr" + "\n" + dir / "d/sub/c.hdr" + "\n" + dir / "e.hdr";
  x.Xdo("mousemove --window " + window + " 200 90 click 1");
  std::string rows;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (rows != expected && std::chrono::steady_clock::now() < deadline) {
    x.PressKeys(window, "ctrl+a ctrl+c");
    rows = x.Copied();
    rows.erase(std::remove(rows.begin(), rows.end(), '\r'), rows.end());
    if (rows != expected) std::this_thread::sleep_for(200ms);
  }
  EXPECT_EQ(rows, expected);
  // Without a window manager, keys typed while the files were being added can leave Qt with no
  // active window, and Alt+X silent: the test ends the program instead.
}

}  // namespace
