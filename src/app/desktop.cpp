// The desktop program: the only place that creates the Qt application.
#include "desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "config_file.h"
#include "console.h"
#include "desktop_size.h"
#include "files.h"
#include "identity.h"
#include "main_window.h"
#include "screenshot.h"
#include "settings.h"
#include "small_windows.h"
#include "text_table.h"
#include "theme_images.h"
#include "themes.h"
#include "update_check.h"
#include "window_handoff.h"

namespace {

// What closing the program keeps: the recent output folders only when the user wants them.
void SaveAtShutdown(Settings& settings) {
  if (settings.Advanced.OutFoldersHistory == 0) settings.File.RecentOutFolders.clear();
  SaveSettings(settings);
}

// The built-in pictures, then those the chosen theme replaces; the themes there are.
ThemeTable LoadImages(ThemeImages& images, Settings& settings) {
  LoadBuiltInImages(images, settings.Interface.UISize);
  ThemeTable themes = EnumerateThemes(ThemeFolder());
  LoadThemeImages(images, settings, ThemeFolder(), themes, true, true, true);
  return themes;
}

void ComeToTheFront(MainWindow& window) {
  if (window.isMinimized()) window.showNormal();
  window.raise();
  window.activateWindow();
}

// Paths for the window's list, from its own command line and from later starts: added as a
// drop adds them, one batch after another, once no modal window is open over the list (a
// conversion, the preferences) and no batch is being added (adding one runs the event loop,
// where the next could arrive).
class FileIntake {
 public:
  explicit FileIntake(MainWindow& window) : window_(window) {}

  // Adds paths; with toFront the window also comes to the front first (a later start asked
  // for it, with or without paths).
  void Offer(const std::vector<std::string>& paths, bool toFront) {
    if (paths.empty() && !toFront) return;
    waiting_.push_back(paths);
    toFront_ = toFront_ || toFront;
    QTimer::singleShot(0, &window_, [this] { Drain(); });
  }

 private:
  void Drain() {
    if (adding_) return;  // the batch in hand takes the rest when it is done
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(250, &window_, [this] { Drain(); });
      return;
    }
    // The window comes to the front when it can take the files, not over a modal window.
    if (toFront_) ComeToTheFront(window_);
    toFront_ = false;
    adding_ = true;
    while (!waiting_.empty()) {
      const std::vector<std::string> paths = std::move(waiting_.front());
      waiting_.pop_front();
      if (!paths.empty()) window_.HandleDrop(paths);
    }
    adding_ = false;
  }

  MainWindow& window_;
  std::deque<std::vector<std::string>> waiting_;
  bool adding_ = false;
  bool toFront_ = false;
};

}  // namespace

int PassToRunningWindow(int argc, char** argv, const DesktopStart& start) {
  QCoreApplication application(argc, argv);
  if (HandToRunningWindow(HandoffName(), start.files, 10000) || start.files.empty()) return 0;
  ConsoleErrorLine(GetText("Msg", "Window did not answer"));
  return 1;
}

int RunDesktop(int argc, char** argv, Settings& settings, const DesktopStart& start) {
  QApplication application(argc, argv);
  if (start.uninstallPage) return RunUninstallPage();
  ThemeImages images;
  if (start.screenshot) {
    LoadImages(images, settings);
    RunScreenshotMode(start.screenshotFolder, settings, images);
    return 0;
  }

  settings.ConfigPath = EnsureUserFolder(VendorName(), ProgramShortName) + "config.ini";
  LoadSettings(settings, PrimaryDesktopSize());
  BuildTextTable("");
  ThemeTable themes = LoadImages(images, settings);

  MainWindow window(settings, images, std::move(themes));
  window.FinishMainWindowSetup();
  FileIntake intake(window);
  intake.Offer(start.files, false);
  // Later starts of the window hand their files to this one.
  HandoffServer handoff(HandoffName(), [&intake](const std::vector<std::string>& paths) {
    intake.Offer(paths, true);
  });
  // Once the window is on screen: the check may ask its question over it.
  QTimer::singleShot(0, &window, [&window, &settings] { PeriodicUpdateCheck(&window, settings); });
  QApplication::exec();
  SaveAtShutdown(settings);
  return 0;
}
