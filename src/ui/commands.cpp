// The commands of the main window: adding files and folders, the output folder, the file
// list's Copy, Delete and Select All, and Convert.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <functional>

#include "clock.h"
#include "encoding.h"
#include "file_filters.h"
#include "files.h"
#include "identity.h"
#include "input_chooser.h"
#include "list_edits.h"
#include "main_window.h"
#include "manual.h"
#include "message_boxes.h"
#include "preferences_window.h"
#include "progress_windows.h"
#include "small_windows.h"
#include "text_table.h"
#include "ui_text.h"
#include "unicode.h"
#include "update_check.h"
#include "watermark.h"

namespace {

QString DialogTitle(const char* key) {
  return Text(GetText("Dialog", key));
}

struct CommandEntry {
  const char* key;
  std::function<void(MainWindow&)> run;
};

}  // namespace

bool MainWindow::RunCommand(const std::string& key) {
  static const CommandEntry kCommands[] = {
      {"New", &MainWindow::NewList},
      {"Select Input Files", &MainWindow::SelectInputFiles},
      {"Select Output Folder", &MainWindow::SelectOutputFolder},
      {"Import Input Files", &MainWindow::ImportListFile},
      {"Export Input Files", &MainWindow::ExportListFile},
      {"Exit", [](MainWindow& window) { window.close(); }},
      {"Copy", &MainWindow::Copy},
      {"Delete", &MainWindow::Delete},
      {"Select All", &MainWindow::SelectAll},
      {"Convert", &MainWindow::Convert},
      {"Custom Converter", [](MainWindow& window) { ShowFindConverter(&window); }},
      {"Preferences", &MainWindow::OpenPreferences},
      {"Output Format Options", &MainWindow::OpenOutputFormatOptions},
      {"Manual", [](MainWindow&) { OpenWithShell(ManualPath()); }},
      {"Send Feedback",
       [](MainWindow&) {
         OpenWithShell("mailto:" + std::string(SupportEmail) + "?subject=" + TitleWithVersion() +
                       " Feedback");
       }},
      {"Visit Homepage", [](MainWindow&) { OpenWithShell(ProductPageAddress()); }},
      {"Check For New Version", [](MainWindow& window) { CheckForUpdate(&window); }},
      {"About", [](MainWindow& window) { ShowAbout(&window, window.images_); }},
  };
  for (const CommandEntry& command : kCommands)
    if (key == command.key) {
      command.run(*this);
      return true;
    }
  return false;
}

void MainWindow::SelectInputFiles() {
  switch (ChooseInputKind(this, images_)) {
    case InputChoice::Files:
      AddInputFilesFromDialog();
      break;
    case InputChoice::Folder:
      AddInputFolderFromDialog();
      break;
    case InputChoice::None:
      break;
  }
}

void MainWindow::AddInputFilesFromDialog() {
  const QStringList chosen = QFileDialog::getOpenFileNames(
      this, DialogTitle("Select Input Files"), Text(list_.InputPath),
      Text(JoinFileFilters(InputFileFilters(list_.acceptedExtensions))));
  for (const QString& file : chosen) {
    OfferInputFile(file.toStdString());
    QApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  if (!chosen.isEmpty()) list_.InputPath = chosen.front().toStdString();
  LayoutMainWindow();
}

void MainWindow::AddInputFolderFromDialog() {
  std::string start = list_.InputRoot;
  if (start.empty() && !list_.InputPath.empty()) start = FolderOf(list_.InputPath);
  const std::string folder =
      QFileDialog::getExistingDirectory(this, DialogTitle("Select Input Folder"), Text(start))
          .toStdString();
  if (folder.empty() || !IsFolder(folder)) return;
  resultCount_ = 0;
  list_.InputRoot = WithTrailingSlash(folder);
  RunFolderImport();
}

void MainWindow::SelectOutputFolder() {
  std::string start = list_.OutputFolder;
  const std::string field = outputFolderField_->currentText().toStdString();
  if (!field.empty()) start = FolderOf(WithTrailingSlash(field));
  const std::string folder =
      QFileDialog::getExistingDirectory(this, DialogTitle("Select Output Folder"), Text(start))
          .toStdString();
  if (!folder.empty() && IsFolder(folder)) {
    const std::string chosen = WithTrailingSlash(folder);
    AddRecentFolder(chosen);
    list_.OutputFolder = chosen;
    RefreshOutputFolderList();
  }
  LayoutMainWindow();
}

void MainWindow::Copy() {
  if (!FileListHasFocus()) return;
  std::vector<std::string> paths;
  for (int i = 0; i < fileList_->topLevelItemCount(); ++i)
    if (fileList_->topLevelItem(i)->isSelected())
      paths.push_back(fileList_->topLevelItem(i)->text(0).toStdString());
  if (paths.empty()) return;
  QApplication::clipboard()->setText(Text(JoinCopiedPaths(paths)));
}

void MainWindow::Delete() {
  if (!FileListHasFocus()) return;
  std::vector<int> selected;
  std::vector<std::string> paths;
  const int rows = fileList_->topLevelItemCount();
  for (int i = 0; i < rows; ++i)
    if (fileList_->topLevelItem(i)->isSelected()) {
      selected.push_back(i);
      paths.push_back(fileList_->topLevelItem(i)->text(0).toStdString());
    }
  if (selected.empty()) return;
  list_.table.Remove(paths);
  for (auto row = selected.rbegin(); row != selected.rend(); ++row)
    delete fileList_->takeTopLevelItem(*row);
  const int next = RowSelectedAfterDelete(selected, rows);
  if (next >= 0) {
    QTreeWidgetItem* item = fileList_->topLevelItem(next);
    fileList_->setCurrentItem(item);
    item->setSelected(true);
  }
}

void MainWindow::SelectAll() {
  if (!FileListHasFocus() || fileList_->topLevelItemCount() == 0) return;
  fileList_->clearSelection();
  fileList_->selectAll();
}

bool MainWindow::CheckConvertSettings(RunContext& run) {
  const auto stop = [this](const std::string& text) {
    ShowStatus(GetText("Msg", "Conversion is not complete"));
    ShowWarning(text);
    return false;
  };
  if (list_.table.empty()) return stop(GetText("Msg", "Empty input files"));
  if (list_.OutputFolder.empty()) return stop(GetText("Msg", "Empty output folder"));
  list_.OutputFolder = WithTrailingSlash(list_.OutputFolder);
  if (!IsFolder(list_.OutputFolder))
    return stop(FormatText(GetText("Msg", "Invalid output folder"), list_.OutputFolder));
  const TransformSettings& transform = settings_.Transform;
  if (transform.DoImageResize && transform.ImageWidth == 0)
    return stop(GetText("Msg", "Invalid width"));
  if (transform.DoImageResize && transform.ImageHeight == 0)
    return stop(GetText("Msg", "Invalid height"));
  // The watermark checks leave the status line at "Preparing...".
  const WatermarkSettings& watermark = settings_.Watermark;
  if (watermark.DoWatermark == 1) {
    run.watermarkFont = LoadWatermarkFont(watermark);
    if (!run.watermarkFont) {
      ShowWarning(FormatText(GetText("Msg", "Invalid watermark font"), watermark.Font));
      return false;
    }
  } else if (watermark.DoWatermark == 2) {
    if (watermark.Image.empty()) {
      ShowWarning(GetText("Msg", "Empty watermark image"));
      return false;
    }
    if (FileSize(watermark.Image) <= 0) {
      ShowWarning(FormatText(GetText("Msg", "Invalid watermark image"), watermark.Image));
      return false;
    }
  }
  return true;
}

void MainWindow::Convert() {
  list_.OutputFolder = Trim(outputFolderField_->currentText().toStdString(), " ");
  const int format = outputFormatField_->currentData().toInt();
  const std::string ext = OutputExtensions()[static_cast<size_t>(
      format >= 0 && format < static_cast<int>(OutputExtensions().size()) ? format : 0)];
  ShowStatus(GetText("General", "Preparing"));
  RunContext run;
  if (!CheckConvertSettings(run)) return;
  run.outputFormat = PrepareOutputFormat(ext, settings_.Output);
  run.outputFolder = list_.OutputFolder;
  if (AddRecentFolder(list_.OutputFolder)) RefreshOutputFolderList();
  ShowStatus(GetText("General", "Converting"));

  ConversionRequest request;
  request.settings = settings_;
  request.run = std::move(run);
  request.entries = list_.table.entries();
  request.counters = counters_;
  request.randomSeed = static_cast<uint32_t>(RandomInt(0, INT32_MAX));
  ConversionDialog dialog(this, [this](const std::string& text) { ShowStatus(text); });
  counters_ = dialog.Run(std::move(request)).counters;
}

void MainWindow::OpenPreferences() {
  const std::vector<InputEntry>& entries = list_.table.entries();
  const PreferencesOutcome outcome =
      RunPreferencesWindow(this, settings_, themes_, images_, preferencesStartSection_,
                           entries.empty() ? std::string() : entries.front().path);
  if (outcome.saved) ApplyUiChanges(outcome.uiRefreshRequest);
}

void MainWindow::OpenOutputFormatOptions() {
  preferencesStartSection_ = 3;  // the Output section
  OpenPreferences();
}
