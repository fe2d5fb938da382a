// Convert from the main window: its checks, each with its message and status line, a run
// behind the progress window to its end, and a run the user stops from that window.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "files.h"
#include "radiance_patterns.h"
#include "radiance_writer.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace {

// Replaces every "{temp}" of text with folder.
std::string WithFolder(std::string text, const std::string& folder) {
  const std::string mark = "{temp}";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), folder);
  return text;
}

// Picks the entry text in the output-folder field with the arrow keys, as a user does.
void ChooseOutputFolder(MainWindow& window, const std::string& text) {
  QComboBox* field = window.outputFolderField();
  const QString wanted = QString::fromStdString(text);
  for (int i = 0; i < field->count() && field->currentText() != wanted; ++i)
    QTest::keyClick(field, Qt::Key_Down);
  ASSERT_EQ(field->currentText(), wanted);
}

// Output files only: temporary files start with a dot or the program's name.
std::vector<std::string> Outputs(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ListFolder(folder))
    if (ExtensionOf(name) != "hdr") names.push_back(name);
  return names;
}

std::vector<std::string> Names(const std::string& prefix, int count, const std::string& ext) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(prefix + std::to_string(i) + "." + ext);
  return names;
}

struct CheckCase {
  const char* name;
  std::function<void(Settings&, const std::string& temp)> prepare;
  bool withInput;
  const char* chosenFolder;  // the output-folder entry chosen before Convert, or null
  const char* message;       // "{temp}" stands for the test's folder
  const char* status;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertChecks : public WindowTest, public testing::WithParamInterface<CheckCase> {};

// One failed check: its warning, its status line, and nothing run, written or remembered.
TEST_P(ConvertChecks, StopWithTheMessageOfTheFirstFailedCheck) {
  const CheckCase& c = GetParam();
  TempFolder temp;
  ASSERT_TRUE(WriteBytes(temp / "afile", "not a folder"));
  ASSERT_TRUE(WriteBytes(temp / "empty.png", ""));
  settings_.File.RecentOutFolders = temp.path() + "afile\t" + temp.path() + "gone";
  if (c.prepare) c.prepare(settings_, temp.path());
  MainWindow& window = Open();
  if (c.withInput) Add(WriteInputs(temp / "in", 1));
  if (c.chosenFolder) ChooseOutputFolder(window, WithFolder(c.chosenFolder, temp.path()));
  const std::string history = settings_.File.RecentOutFolders;

  ModalAnswerer answerer;
  answerer.Expect(AcceptMessageBox());
  QTest::keyClick(&window, Qt::Key_F5);
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 1u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[0].kind, "QMessageBox");
  EXPECT_EQ(answerer.seen()[0].title, "Warning");
  EXPECT_EQ(answerer.seen()[0].text.toStdString(), WithFolder(c.message, temp.path()));
  EXPECT_EQ(window.statusText().toStdString(), c.status);
  EXPECT_EQ(settings_.File.RecentOutFolders, history);
  if (c.withInput) {
    EXPECT_EQ(ListFolder(temp / "in"), std::vector<std::string>{"p0.hdr"});
  }
  EXPECT_TRUE(window.isEnabled());
}

void ResizeTo(Settings& settings, int width, int height) {
  settings.Transform.DoImageResize = 1;
  settings.Transform.ImageWidth = width;
  settings.Transform.ImageHeight = height;
}

constexpr const char* kStopped = "Conversion stopped";
constexpr const char* kPreparing = "Preparing...";

INSTANTIATE_TEST_SUITE_P(
    Checks, ConvertChecks,
    testing::Values(
        CheckCase{"EmptyList", nullptr, false, nullptr,
                  "No input file(s) found. Please, add valid file(s) and try again!", kStopped},
        // With no history kept, the field holds no entry to convert into.
        CheckCase{"EmptyOutputFolder",
                  [](Settings& s, const std::string&) { s.Advanced.OutFoldersNumber = 0; }, true,
                  nullptr,
                  "The output folder's field is empty. Please, select existed output folder and "
                  "try again!",
                  kStopped},
        CheckCase{"OutputFolderIsAFile", nullptr, true, "{temp}afile",
                  "The following output folder is invalid or doesn't exist:\r\n{temp}afile/"
                  "\r\n\r\nPlease, correct the output path and try again!",
                  kStopped},
        CheckCase{"OutputFolderIsGone", nullptr, true, "{temp}gone",
                  "The following output folder is invalid or doesn't exist:\r\n{temp}gone/"
                  "\r\n\r\nPlease, correct the output path and try again!",
                  kStopped},
        CheckCase{"ResizeWidthAndHeight0",
                  [](Settings& s, const std::string&) { ResizeTo(s, 0, 0); }, true, nullptr,
                  "Invalid resize width value!", kStopped},
        CheckCase{"ResizeHeight0", [](Settings& s, const std::string&) { ResizeTo(s, 120, 0); },
                  true, nullptr, "Invalid resize height value!", kStopped},
        CheckCase{"WatermarkFontMissing",
                  [](Settings& s, const std::string&) {
                    s.Watermark.DoWatermark = 1;
                    s.Watermark.Font = "Nonexistent Typeface Qwz";
                  },
                  true, nullptr,
                  "Unable to load selected font for a watermark: Nonexistent Typeface Qwz",
                  kPreparing},
        CheckCase{"WatermarkImageEmpty",
                  [](Settings& s, const std::string&) {
                    s.Watermark.DoWatermark = 2;
                    s.Watermark.Image.clear();
                  },
                  true, nullptr, "Selected watermark image is invalid/empty!", kPreparing},
        CheckCase{"WatermarkImageMissing",
                  [](Settings& s, const std::string& temp) {
                    s.Watermark.DoWatermark = 2;
                    s.Watermark.Image = temp + "none.png";
                  },
                  true, nullptr,
                  "Unable to load selected file as a watermark image: {temp}none.png", kPreparing},
        CheckCase{"WatermarkImageOfNoBytes",
                  [](Settings& s, const std::string& temp) {
                    s.Watermark.DoWatermark = 2;
                    s.Watermark.Image = temp + "empty.png";
                  },
                  true, nullptr,
                  "Unable to load selected file as a watermark image: {temp}empty.png", kPreparing},
        // Every later check would fail too: only the first one speaks.
        CheckCase{"FirstFailureWins",
                  [](Settings& s, const std::string&) {
                    ResizeTo(s, 0, 0);
                    s.Watermark.DoWatermark = 2;
                    s.Watermark.Image.clear();
                  },
                  true, "{temp}gone",
                  "The following output folder is invalid or doesn't exist:\r\n{temp}gone/"
                  "\r\n\r\nPlease, correct the output path and try again!",
                  kStopped}),
    CaseName());

// What the conversion window shows.
struct ProgressView {
  std::string title, nameLine, timeLine;
  bool timeShown = false;
  int bar = -1, barMaximum = -1, barY = -1;
  QSize size;
  bool detailsShown = false;  // the button that lists the files that failed
};

QPushButton* DetailsButton(QWidget* dialog) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == "Details...") return button;
  return nullptr;
}

ProgressView LookAt(QWidget* dialog) {
  ProgressView view;
  view.title = dialog->windowTitle().toStdString();
  view.size = dialog->size();
  if (QLabel* name = ChildAt<QLabel>(dialog, 10, 13)) view.nameLine = name->text().toStdString();
  if (QLabel* time = ChildAt<QLabel>(dialog, 10, 33)) {
    view.timeLine = time->text().toStdString();
    view.timeShown = !time->isHidden();
  }
  if (auto* bar = dialog->findChild<QProgressBar*>()) {
    view.bar = bar->value();
    view.barMaximum = bar->maximum();
    view.barY = bar->y();
  }
  QPushButton* details = DetailsButton(dialog);
  view.detailsShown = details && details->isVisible();
  return view;
}

// Waits for the window's OK button, looks at the window, then clicks OK.
ModalAnswerer::Answer LookAtTheEndThenOk(ProgressView& view) {
  return [&view](QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>();
    if (!ok || !ok->isEnabled()) return false;
    view = LookAt(dialog);
    ok->click();
    return true;
  };
}

// Asks the conversion window to close, as its close box does, once its title shows the
// given progress; dialog then holds the window.
ModalAnswerer::Answer CloseAt(const QString& progress, QPointer<QWidget>& dialog) {
  return [progress, &dialog](QWidget* modal) {
    if (!modal->windowTitle().endsWith(progress)) return false;
    dialog = modal;
    // Later: the question it asks must be answered from the answerer's next poll.
    QMetaObject::invokeMethod(
        modal, [modal] { modal->close(); }, Qt::QueuedConnection);
    return true;
  };
}

class ConvertRun : public WindowTest {
 protected:
  // count inputs in in/, an earlier output folder out/ in the history; the inputs choose in/,
  // the user picks out/ again.
  MainWindow& OpenWithInputs(int count) {
    EXPECT_TRUE(MakeFolder(out_));
    settings_.File.RecentOutFolders = out_;
    MainWindow& window = Open();
    Add(WriteInputs(in_, count));
    EXPECT_EQ(window.outputFolderField()->currentText().toStdString(), in_);
    ChooseOutputFolder(window, out_);
    return window;
  }

  TempFolder temp_;
  const std::string in_ = temp_ / "in/";
  const std::string out_ = temp_ / "out/";
};

struct RunCase {
  const char* name;
  int files;
  bool timeLine;  // the time remaining is shown from five files up
  int barY;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertToTheEnd : public ConvertRun, public testing::WithParamInterface<RunCase> {};

TEST_P(ConvertToTheEnd, TheWindowEndsWithTheCounts) {
  const RunCase& c = GetParam();
  MainWindow& window = OpenWithInputs(c.files);
  ModalAnswerer answerer;
  ProgressView first, last;
  answerer.Expect(Look([&first](QWidget* dialog) { first = LookAt(dialog); }));
  answerer.Expect(LookAtTheEndThenOk(last));
  QTest::mouseClick(window.convertButton(), Qt::LeftButton);
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_TRUE(answerer.allAnswered());

  const std::string n = std::to_string(c.files);
  EXPECT_EQ(first.size, QSize(300, 130));
  EXPECT_EQ(first.timeShown, c.timeLine);
  EXPECT_EQ(first.barY, c.barY);
  EXPECT_EQ(first.barMaximum, c.files + 1);
  EXPECT_EQ(last.title, "Conversion complete (" + n + "/" + n + ")");
  EXPECT_EQ(last.nameLine, "Files converted: " + n + " of " + n);
  EXPECT_EQ(last.timeLine, "Time Remaining: 00:00:00");
  EXPECT_EQ(last.timeShown, c.timeLine);
  EXPECT_EQ(last.bar, c.files + 1);
  EXPECT_EQ(last.barY, c.barY);
  EXPECT_FALSE(last.detailsShown);
  EXPECT_EQ(window.statusText().toStdString(), "Conversion complete");
  EXPECT_TRUE(window.isEnabled());

  EXPECT_EQ(Outputs(out_), Names("p", c.files, "bmp"));
  EXPECT_EQ(Outputs(in_), std::vector<std::string>{});
  // The folder converted into heads the history again.
  EXPECT_EQ(settings_.File.RecentOutFolders, out_ + "\t" + in_);
  EXPECT_EQ(window.outputFolderField()->currentText().toStdString(), out_);
}

INSTANTIATE_TEST_SUITE_P(Counts, ConvertToTheEnd,
                         testing::Values(RunCase{"TenFiles", 10, true, 60},
                                         RunCase{"FiveFiles", 5, true, 60},
                                         RunCase{"FourFiles", 4, false, 50}),
                         CaseName());

// A file that failed puts Details beside OK at the end; it lists that file with its cause.
TEST_F(ConvertRun, DetailsListTheFilesThatFailedWithTheirCauses) {
  MainWindow& window = OpenWithInputs(3);
  const std::string broken = in_ + "p1.hdr";
  const std::string bytes = ReadFileBytes(broken);
  ASSERT_TRUE(WriteBytes(broken, bytes.substr(0, bytes.size() - 3)));
  ModalAnswerer answerer;
  ProgressView last;
  QRect ok, details;
  QStringList rows;
  answerer.Expect([&](QWidget* dialog) {
    QPushButton* button = DetailsButton(dialog);
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    last = LookAt(dialog);
    details = button->geometry();
    ok = dialog->findChild<QPushButton*>()->geometry();
    // Later: the list it opens is answered from the answerer's next poll.
    QMetaObject::invokeMethod(
        button, [button] { button->click(); }, Qt::QueuedConnection);
    return true;
  });
  answerer.Expect([&rows](QWidget* modal) {
    auto* list = modal->findChild<QTreeWidget*>("failedFiles");
    if (!list) return false;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
    static_cast<QDialog*>(modal)->accept();
    return true;
  });
  answerer.Expect(ClickWhenEnabled("OK"));
  QTest::mouseClick(window.convertButton(), Qt::LeftButton);
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_TRUE(answerer.allAnswered()) << SeenWindows(answerer);
  ASSERT_EQ(answerer.seen().size(), 3u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[1].title, "Files Not Converted");
  EXPECT_EQ(last.title, "Conversion complete (3/3)");
  EXPECT_EQ(last.nameLine, "Files converted: 2 of 3");
  EXPECT_TRUE(last.detailsShown);
  // OK and Details side by side, 10 pixels apart, the pair centred.
  EXPECT_EQ(details.left() - ok.right() - 1, 10);
  EXPECT_EQ(ok.top(), details.top());
  EXPECT_EQ(ok.left() + details.right() + 1, last.size.width());
  EXPECT_EQ(rows,
            QStringList{QString::fromStdString(
                broken + " | the picture could not be decoded (scanline 48 of 48: the file ends "
                         "within it)")});
  EXPECT_EQ(Outputs(out_), (std::vector<std::string>{"p0.bmp", "p2.bmp"}));
}

// The format chosen in its field is the one the files are written in.
TEST_F(ConvertRun, WritesTheFormatChosenInTheField) {
  MainWindow& window = OpenWithInputs(2);
  QComboBox* formats = window.outputFormatField();
  while (formats->currentText() != "JPG (JPEG File Format)" &&
         formats->currentIndex() < formats->count() - 1)
    QTest::keyClick(formats, Qt::Key_Down);
  ASSERT_EQ(settings_.Output.Format, "jpg");
  ModalAnswerer answerer;
  answerer.Expect(ClickWhenEnabled("OK"));
  window.RunCommand("Convert");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_EQ(Outputs(out_), Names("p", 2, "jpg"));
}

// Files 3 and 4 take long enough to convert for the user to stop the run while they are at
// work, file 4 the longer, so that it is still at work once file 3 is done; the others are
// small.
class StopConversion : public ConvertRun {
 protected:
  MainWindow& OpenWithSlowThirdAndFourth() {
    MainWindow& window = OpenWithInputs(10);
    EXPECT_TRUE(
        WriteBytes(in_ + "p2.hdr", EncodeRadiance(MakeHdrGradient(1000, 700), Scanlines::Rle)));
    EXPECT_TRUE(
        WriteBytes(in_ + "p3.hdr", EncodeRadiance(MakeHdrGradient(1400, 1000), Scanlines::Rle)));
    return window;
  }

  // The slow files take seconds under the sanitizers: the watchdog waits longer for them.
  static constexpr int kPatienceMilliseconds = 60000;
};

TEST_F(StopConversion, YesStopsAtTheFileShown) {
  MainWindow& window = OpenWithSlowThirdAndFourth();
  ModalAnswerer answerer(kPatienceMilliseconds);
  QPointer<QWidget> dialog;
  ProgressView last;
  answerer.Expect(CloseAt("(3/10)", dialog));
  answerer.Expect(AnswerQuestion(true));
  answerer.Expect(LookAtTheEndThenOk(last));
  window.RunCommand("Convert");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 3u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[1].title, "Warning");
  EXPECT_EQ(answerer.seen()[1].text, "Do you want to break the conversion?");

  EXPECT_EQ(last.title, "Conversion stopped (3/10)");
  EXPECT_EQ(last.nameLine, "Conversion stopped");
  EXPECT_EQ(last.bar, 3);
  EXPECT_EQ(window.statusText().toStdString(), "Conversion stopped");
  // The files begun before the stop are finished, in order; no other is started.
  const std::vector<std::string> outputs = Outputs(out_);
  EXPECT_GE(outputs.size(), 3u);
  EXPECT_LT(outputs.size(), 10u);
  EXPECT_EQ(outputs, Names("p", static_cast<int>(outputs.size()), "bmp"));
  EXPECT_EQ(ListFolder(out_), outputs) << "no temporary file is left";
}

// No goes on to the end; while the question is open the run holds still.
TEST_F(StopConversion, NoGoesOnAndTheRunWaitsForTheAnswer) {
  MainWindow& window = OpenWithSlowThirdAndFourth();
  ModalAnswerer answerer(kPatienceMilliseconds);
  QPointer<QWidget> dialog;
  ProgressView last;
  qint64 asked = 0;
  std::vector<std::string> titlesWhileAsked;
  size_t outputsWhileAsked = 0;
  answerer.Expect(CloseAt("(3/10)", dialog));
  answerer.Expect([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !dialog) return false;
    if (asked == 0) asked = QDateTime::currentMSecsSinceEpoch();
    const std::string title = dialog->windowTitle().toStdString();
    if (titlesWhileAsked.empty() || titlesWhileAsked.back() != title)
      titlesWhileAsked.push_back(title);
    // Long enough for files 3 to 10 to finish if nothing held them.
    if (QDateTime::currentMSecsSinceEpoch() - asked < 1500) return false;
    outputsWhileAsked = Outputs(out_).size();
    box->button(QMessageBox::No)->click();
    return true;
  });
  answerer.Expect(LookAtTheEndThenOk(last));
  window.RunCommand("Convert");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 3u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[1].text, "Do you want to break the conversion?");

  // The question is asked at file 3, but a quick file may still be finished and the next
  // one reached before the run sees the pause: it then holds at that one.
  ASSERT_EQ(titlesWhileAsked.size(), 1u) << "the run went on while the question was open";
  int shown = 0;
  ASSERT_EQ(std::sscanf(titlesWhileAsked[0].c_str(), "Converting (%d/10)", &shown), 1)
      << titlesWhileAsked[0];
  EXPECT_GE(shown, 3);
  EXPECT_LT(shown, 10);
  EXPECT_LE(outputsWhileAsked, static_cast<size_t>(shown))
      << "the run went on while the question was open";
  EXPECT_EQ(last.title, "Conversion complete (10/10)");
  EXPECT_EQ(last.nameLine, "Files converted: 10 of 10");
  EXPECT_EQ(window.statusText().toStdString(), "Conversion complete");
  EXPECT_EQ(Outputs(out_), Names("p", 10, "bmp"));
}

}  // namespace
