// The modal windows that watch a job: the progress window of imports and exports, and the
// conversion progress window. Both poll the job every 15 ms, so the window thread keeps
// painting, and pause the job while their stop question is open.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "conversion_job.h"
#include "failed_files.h"
#include "job.h"

class QWidget;

// What an import or export window shows besides its bar.
struct JobWindowTexts {
  std::string title;
  std::string stopQuestion;
};

// Shows job's progress window over owner until the job has ended, then keeps the full bar on
// screen for 0.7 s. onPoll runs on the window thread at every poll and once after the end
// (imports add the files found there). True when the user stopped the job.
bool RunJobWindow(QWidget* owner, Job& job, int barMaximum, const JobWindowTexts& texts,
                  const std::function<void()>& onPoll);

// How a conversion ended, as the main window reports it.
struct ConversionOutcome {
  bool stopped = false;
  int32_t shown = 0;  // the last file number the window showed
  int32_t total = 0;
  int32_t converted = 0;
  NameCounters counters;  // those the next run starts from
};

// The conversion progress window: the file being converted, its number in the title, the
// time remaining from five files up, and OK once the job has ended; beside it Details, when
// files failed, opens the list of them and their causes.
class ConversionDialog : public QDialog {
 public:
  // showStatus puts the final text in the main window's status bar.
  ConversionDialog(QWidget* owner, std::function<void(const std::string&)> showStatus);

  // Starts the conversion and waits, painting, until the user closes the window.
  ConversionOutcome Run(ConversionRequest request);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Poll();
  void ShowProgress(const ProgressState& progress);
  void Finish();
  // A close request: asked while the job runs, obeyed once it has ended.
  void RequestClose();

  std::function<void(const std::string&)> showStatus_;
  QLabel* nameLine_;
  QLabel* timeLine_;
  QProgressBar* bar_;
  QPushButton* ok_;
  QPushButton* details_;
  QTimer poll_;
  std::unique_ptr<ConversionJob> job_;
  std::shared_ptr<FailedFileLog> failed_;
  int charWidth_ = 7;
  bool showTime_ = false;
  bool done_ = false;
  ConversionOutcome outcome_;
};
