// The modal windows that watch a job.
#include "progress_windows.h"

#include <QCloseEvent>
#include <QFontMetrics>

#include <algorithm>

#include "message_boxes.h"
#include "progress_text.h"
#include "text_room.h"
#include "text_table.h"
#include "ui_text.h"

namespace {

constexpr int kPollMilliseconds = 15;
constexpr int kFinalBarMilliseconds = 700;
constexpr int kNameLineWidth = 280;

std::string Number(int64_t value) {
  return std::to_string(value);
}

// "(3/10)".
std::string ProgressPart(int32_t count, int32_t total) {
  return FormatText(GetText("Msg", "Progress"), Number(count), Number(total));
}

void CentreOn(QWidget* window, const QWidget* owner) {
  if (!owner) return;
  const QRect frame = owner->frameGeometry();
  window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
}

// Pauses job while a stop question is open and stops it on Yes before it goes on, so it takes
// no further item after the answer; true when Yes stopped a job that had not yet ended.
bool AskToStop(Job& job, const std::string& question) {
  job.Pause();
  const bool stopped = AskWarning(question) && job.Stop();
  job.Resume();
  return stopped;
}

// The progress window of a list import or export.
class JobWindow : public QDialog {
 public:
  JobWindow(QWidget* owner, Job& job, int barMaximum, const JobWindowTexts& texts,
            const std::function<void()>& onPoll)
      : QDialog(owner), job_(job), texts_(texts), onPoll_(onPoll) {
    // Modal before it is shown: exec() on a visible window would not block the main window.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(Text(texts.title));
    setFixedSize(300, 40);
    bar_ = new QProgressBar(this);
    bar_->setGeometry(10, 10, 280, 20);
    bar_->setTextVisible(false);
    bar_->setRange(0, std::max(1, barMaximum));
    bar_->setValue(0);
    CentreOn(this, owner);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
  }

  bool Run() {
    show();
    activateWindow();
    poll_.start(kPollMilliseconds);
    exec();
    return stopped_;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    RequestClose();
  }
  void reject() override { RequestClose(); }

 private:
  void RequestClose() {
    if (ended_ || !job_.Running()) return;
    if (AskToStop(job_, texts_.stopQuestion)) stopped_ = true;
  }

  void Poll() {
    if (ended_) return;
    if (onPoll_) onPoll_();
    if (!job_.Finished()) {
      const int32_t processed = job_.Progress().processedCount;
      if (processed > shown_) bar_->setValue(std::min(processed, bar_->maximum()));
      shown_ = std::max(shown_, processed);
      return;
    }
    job_.Wait();
    if (onPoll_) onPoll_();
    ended_ = true;
    poll_.stop();
    if (!stopped_) bar_->setValue(bar_->maximum());
    // The full bar stays in view for a moment; events meanwhile are ignored.
    QTimer::singleShot(kFinalBarMilliseconds, this, [this] { accept(); });
  }

  Job& job_;
  JobWindowTexts texts_;
  std::function<void()> onPoll_;
  QProgressBar* bar_;
  QTimer poll_;
  int32_t shown_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace

bool RunJobWindow(QWidget* owner, Job& job, int barMaximum, const JobWindowTexts& texts,
                  const std::function<void()>& onPoll) {
  JobWindow window(owner, job, barMaximum, texts, onPoll);
  return window.Run();
}

ConversionDialog::ConversionDialog(QWidget* owner,
                                   std::function<void(const std::string&)> showStatus)
    : QDialog(owner), showStatus_(std::move(showStatus)) {
  setWindowModality(Qt::ApplicationModal);
  setWindowTitle(Text("Dialog", "Convert Progress"));
  // Each line of text grows by g for a font larger than the table's, and the window widens
  // when the time line needs it.
  const QString unknownTime =
      Text(FormatText(GetText("Dialog", "Time Remaining"), GetText("Dialog", "Time Unknown")));
  const int g = ExtraLineHeight(font());
  const int dx = std::max(0, WidestText(font(), {unknownTime}) + 20 - kNameLineWidth);
  setFixedSize(300 + dx, 130 + 3 * g);
  nameLine_ = new QLabel(this);
  nameLine_->setGeometry(10, 13, kNameLineWidth + dx, 20 + g);
  timeLine_ = new QLabel(this);
  timeLine_->setGeometry(10, 33 + g, kNameLineWidth + dx, 20 + g);
  timeLine_->setText(unknownTime);
  bar_ = new QProgressBar(this);
  bar_->setGeometry(10, 60 + 2 * g, 280 + dx, 20);
  bar_->setTextVisible(false);
  ok_ = new QPushButton(Text("Dialog", "OK"), this);
  ok_->setGeometry(110 + dx / 2, 95 + 2 * g, 80, 25 + g);
  ok_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (done_) accept();
  });
  details_ = new QPushButton(Text("Dialog", "Details"), this);
  details_->hide();
  connect(details_, &QPushButton::clicked, this, [this] {
    ShowFailedFiles(this, failed_ ? failed_->files() : std::vector<FailedFile>());
  });
  const int measured = QFontMetrics(nameLine_->font()).horizontalAdvance("abc123:\\-") / 9;
  charWidth_ = measured > 0 ? measured : 7;
  CentreOn(this, owner);
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
}

ConversionOutcome ConversionDialog::Run(ConversionRequest request) {
  outcome_ = ConversionOutcome{};
  outcome_.total = static_cast<int32_t>(request.entries.size());
  outcome_.counters = request.counters;
  showTime_ = outcome_.total > 4;
  timeLine_->setVisible(showTime_);
  if (!showTime_) bar_->move(10, 50);
  bar_->setRange(0, outcome_.total + 1);
  bar_->setValue(0);
  // The job reports each file from its own thread; the log outlives it.
  failed_ = std::make_shared<FailedFileLog>();
  request.onFile = [log = failed_, next = std::move(request.onFile)](const FileReport& report) {
    log->Note(report);
    if (next) next(report);
  };
  show();
  activateWindow();
  job_ = ConversionJob::Start(std::move(request));
  poll_.start(kPollMilliseconds);
  exec();
  job_.reset();
  return outcome_;
}

void ConversionDialog::Poll() {
  if (!job_ || done_) return;
  if (job_->Finished()) {
    Finish();
    return;
  }
  ShowProgress(job_->Progress());
}

void ConversionDialog::ShowProgress(const ProgressState& progress) {
  const int32_t count = progress.processedCount;
  if (count <= outcome_.shown) return;
  const int32_t total = outcome_.total;
  setWindowTitle(Text(GetText("Dialog", "Convert Progress") + " " + ProgressPart(count, total)));
  // Wide letters can still overflow a line cut by the average width: those lose a little
  // more of their middle rather than their end.
  const QString name = Text(ShortenToLine(progress.currentName, charWidth_, kNameLineWidth));
  nameLine_->setText(
      QFontMetrics(nameLine_->font()).elidedText(name, Qt::ElideMiddle, kNameLineWidth));
  if (showTime_ && progress.duration != 0)
    timeLine_->setText(Text(FormatText(GetText("Dialog", "Time Remaining"),
                                       TimeText(progress.duration * (total - count + 1)))));
  bar_->setValue(count);
  outcome_.shown = count;
}

void ConversionDialog::Finish() {
  poll_.stop();
  // Files quicker than the polling end the job before their numbers were shown: the final
  // title counts the last file the job reached, not the last one a poll happened to see.
  ShowProgress(job_->Progress());
  outcome_.converted = job_->Wait();
  outcome_.counters = job_->counters();
  const std::string part = ProgressPart(outcome_.shown, outcome_.total);
  if (outcome_.stopped) {
    const std::string stopped = GetText("Msg", "Conversion is not complete");
    showStatus_(stopped);
    nameLine_->setText(Text(stopped));
    setWindowTitle(Text(stopped + " " + part));
  } else {
    const std::string complete = GetText("Msg", "Conversion complete");
    showStatus_(complete);
    setWindowTitle(Text(complete + " " + part));
    nameLine_->setText(Text(FormatText(GetText("Msg", "Files converted"),
                                       Number(outcome_.converted), Number(outcome_.total))));
    timeLine_->setText(Text(FormatText(GetText("Dialog", "Time Remaining"), "00:00:00")));
    bar_->setValue(outcome_.total + 1);
  }
  // Without a failed file the window keeps its single, centred OK; with one, OK and Details
  // share the middle.
  if (!failed_->files().empty()) {
    const QRect ok = ok_->geometry();
    const int half = ok.width() / 2 + 5;
    ok_->move(ok.x() - half, ok.y());
    details_->setGeometry(ok.translated(half, 0));
    details_->show();
  }
  ok_->setEnabled(true);
  ok_->setFocus();
  done_ = true;
}

void ConversionDialog::RequestClose() {
  if (done_) {
    accept();
    return;
  }
  if (!job_ || job_->Finished()) return;
  if (AskToStop(*job_, GetText("Msg", "Ask break conversion"))) outcome_.stopped = true;
}

void ConversionDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  RequestClose();
}

void ConversionDialog::reject() {
  RequestClose();
}
