// The list of files that did not convert.
#include "failed_files.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "conversion_report.h"
#include "text_table.h"
#include "ui_text.h"

void FailedFileLog::Note(const FileReport& report) {
  if (report.job.status.ok()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  files_.push_back({report.job.inputPath, DescribeFailure(report.job.status)});
}

std::vector<FailedFile> FailedFileLog::files() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return files_;
}

void ShowFailedFiles(QWidget* owner, const std::vector<FailedFile>& files) {
  QDialog window(owner);
  window.setWindowModality(Qt::ApplicationModal);
  window.setWindowTitle(Text("Dialog", "Files Not Converted"));
  auto* list = new QTreeWidget(&window);
  list->setObjectName("failedFiles");
  list->setRootIsDecorated(false);
  list->setHeaderLabels({Text("Dialog", "File"), Text("Dialog", "Cause")});
  for (const FailedFile& file : files)
    list->addTopLevelItem(new QTreeWidgetItem({Text(file.path), Text(file.cause)}));
  list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  auto* buttons = new QDialogButtonBox(&window);
  buttons->addButton(Text("Dialog", "OK"), QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(list);
  layout->addWidget(buttons);
  window.resize(640, 240);
  window.exec();
}
