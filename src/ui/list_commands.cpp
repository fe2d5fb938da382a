// The main window's list commands: importing a folder or a list file and exporting the list,
// each as a job behind its progress window.
#include <QFileDialog>
#include <cstring>

#include "file_filters.h"
#include "files.h"
#include "folder_scan.h"
#include "list_jobs.h"
#include "main_window.h"
#include "message_boxes.h"
#include "progress_windows.h"
#include "text_table.h"
#include "ui_text.h"

namespace {

std::string DefaultListFile(const std::string& inputPath) {
  return FolderOf(inputPath) + "list.txt";
}

JobWindowTexts ImportTexts() {
  return {GetText("Dialog", "Import Progress"), GetText("Msg", "Ask break import")};
}

}  // namespace

void MainWindow::ImportListFile() {
  const std::string chosen =
      QFileDialog::getOpenFileName(this, Text("Dialog", "Import Input Files"),
                                   Text(DefaultListFile(list_.InputPath)),
                                   Text(JoinFileFilters(ListFileFilters())))
          .toStdString();
  if (chosen.empty() || FileSize(chosen) <= 0) return;
  resultCount_ = 0;
  list_.InputPath = chosen;
  RunListImport();
}

void MainWindow::ExportListFile() {
  if (fileList_->topLevelItemCount() == 0) {
    ShowWarning(GetText("Msg", "Empty input files"));
    return;
  }
  std::string name = QFileDialog::getSaveFileName(this, Text("Dialog", "Export Input Files"),
                                                  Text(DefaultListFile(list_.InputPath)),
                                                  Text(JoinFileFilters(ListFileFilters())), nullptr,
                                                  QFileDialog::DontConfirmOverwrite)
                         .toStdString();
  if (name.empty()) return;
  if (ExtensionOf(name).empty()) name += ".txt";
  if (FileSize(name) > 0 && !AskWarning(GetText("Msg", "Ask overwrite file"))) return;
  resultCount_ = 0;
  list_.InputPath = name;
  RunExport();
}

void MainWindow::RunFolderImport() {
  const std::string root = list_.InputRoot;
  std::unique_ptr<ImportJob> job = ImportJob::StartFolder(list_, root);
  const bool stopped = RunJobWindow(this, *job, static_cast<int>(CountFolderEntries(root)),
                                    ImportTexts(), [&] { AddRows(job->TakeFound()); });
  ShowStatus(stopped ? GetText("Msg", "Import is not complete")
                     : FormatText(GetText("Msg", "Import complete"), std::to_string(resultCount_)));
}

void MainWindow::RunListImport() {
  std::unique_ptr<ImportJob> job = ImportJob::StartList(list_, list_.InputPath);
  const bool stopped =
      RunJobWindow(this, *job, static_cast<int>(CountLineFeeds(list_.InputPath) + 1), ImportTexts(),
                   [&] { AddRows(job->TakeFound()); });
  if (job->systemError() != 0)
    ShowWarning(FormatText(GetText("Msg", "Import failed"), list_.InputPath,
                           std::strerror(job->systemError())));
  ShowStatus(stopped ? GetText("Msg", "Import is not complete")
                     : FormatText(GetText("Msg", "Import complete"), std::to_string(resultCount_)));
}

void MainWindow::RunExport() {
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(fileList_->topLevelItemCount()));
  for (int i = 0; i < fileList_->topLevelItemCount(); ++i)
    rows.push_back(fileList_->topLevelItem(i)->text(0).toStdString());
  const int count = static_cast<int>(rows.size());
  std::unique_ptr<ExportJob> job = ExportJob::Start(std::move(rows), list_.InputPath);
  const bool stopped = RunJobWindow(
      this, *job, count, {GetText("Dialog", "Export Progress"), GetText("Msg", "Ask break export")},
      nullptr);
  resultCount_ += job->Wait();
  if (job->systemError() != 0)
    ShowWarning(FormatText(GetText("Msg", "Export failed"), list_.InputPath,
                           std::strerror(job->systemError())));
  ShowStatus(stopped ? GetText("Msg", "Export is not complete")
                     : FormatText(GetText("Msg", "Export complete"), std::to_string(resultCount_)));
}
