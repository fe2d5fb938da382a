// The main window: menus, toolbar, status bar, the file list, the output-folder and
// output-format fields and the Convert button, and the commands they run.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "context.h"
#include "input_table.h"
#include "main_layout.h"
#include "settings_record.h"
#include "theme_images.h"
#include "themes.h"

class MainWindow : public QMainWindow {
 public:
  // Builds the window with its bars and controls, hidden, at the stored geometry. images are
  // the window's pictures, which a change of theme reloads from the themes of themeFolder.
  MainWindow(Settings& settings, ThemeImages& images, ThemeTable themes = {},
             std::string themeFolder = ThemeFolder());

  // Fills the fields, starts a new list and shows the window.
  void FinishMainWindowSetup();

  // Runs the command with the menu text key (group Menu) key; false for an unknown key.
  bool RunCommand(const std::string& key);

  // The commands.
  void NewList();
  void SelectInputFiles();
  void AddInputFilesFromDialog();
  void AddInputFolderFromDialog();
  void SelectOutputFolder();
  void ImportListFile();
  void ExportListFile();
  void Copy();
  void Delete();
  void SelectAll();
  void Convert();
  void OpenPreferences();
  void OpenOutputFormatOptions();

  // Dropped paths, in order: folders are imported as trees, files join the list.
  void HandleDrop(const std::vector<std::string>& paths);
  // AddInputFile with what the window adds: the row, and the output folder chosen for the
  // first file of an empty field.
  bool OfferInputFile(const std::string& path);
  // Puts folder first in the output-folder history; false for an empty folder.
  bool AddRecentFolder(const std::string& folder);
  void RefreshOutputFolderList();
  void FillOutputFormats();
  void RefreshControlImages();
  void LayoutMainWindow();
  // Brings the window up to what the preferences changed: 1 the theme, 2 only the size of the
  // toolbar icons; then the output format and the folder history as the settings hold them.
  void ApplyUiChanges(int uiRefreshRequest);

  // The sample window of the screenshot mode: the given rows and output folder, no table.
  void ShowSampleContent(const std::vector<std::string>& rows, const std::string& folder);

  // Stores the window's geometry in the settings as closing it does.
  void StoreGeometry();

  // What tests and the start-up read.
  InputList& inputList() { return list_; }
  QTreeWidget* fileList() const { return fileList_; }
  QComboBox* outputFolderField() const { return outputFolderField_; }
  QComboBox* outputFormatField() const { return outputFormatField_; }
  QToolButton* convertButton() const { return convertButton_; }
  QWidget* panel() const { return panel_; }
  QString statusText() const;
  const MainLayout& layout() const { return layout_; }
  int preferencesStartSection() const { return preferencesStartSection_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildSideButtons();
  void BuildControls();
  // Puts every control where layout_ says.
  void PlaceControls();
  // Gives the window the stored place and size, brought onto the screen it opens on.
  void PlaceOnScreen();
  // Once shown, with its frame known: brings the frame onto the screen as well. A window
  // manager that frames the window only after it is shown is answered by the first move
  // that frame makes.
  void KeepFrameOnScreen();
  void BindShortcuts();
  void ShowStatus(const std::string& text);
  void AppendRow(const std::string& path);
  // The rows of paths the list has gained, in order, and the output folder they may choose.
  void AddRows(std::vector<InputEntry> entries);
  void ChooseOutputFolderFor(const std::string& path);
  void RunFolderImport();
  void RunListImport();
  void RunExport();
  bool FileListHasFocus() const;
  // Validates what Convert needs, with a warning for the first failure; false then.
  bool CheckConvertSettings(RunContext& run);

  Settings& settings_;
  ThemeImages& images_;
  ThemeTable themes_;
  std::string themeFolder_;
  InputList list_;
  NameCounters counters_;
  int32_t resultCount_ = 0;  // of the imports since the command that began them
  int preferencesStartSection_ = 0;
  bool geometryStored_ = false;
  bool frameKeptOnScreen_ = false;

  QMenu* fileListMenu_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QWidget* panel_ = nullptr;
  QTreeWidget* fileList_ = nullptr;
  QLabel* outputFolderLabel_ = nullptr;
  QComboBox* outputFolderField_ = nullptr;
  QToolBar* outputFolderButton_ = nullptr;
  QLabel* outputFormatLabel_ = nullptr;
  QComboBox* outputFormatField_ = nullptr;
  QToolBar* optionsButton_ = nullptr;
  QToolButton* convertButton_ = nullptr;
  MainLayout layout_ = InitialMainLayout();
};
