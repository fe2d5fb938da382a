// Every window's texts fit their boxes, at the usual font and at larger ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QTest>

#include "input_chooser.h"
#include "preferences_fixture.h"
#include "progress_windows.h"
#include "small_windows.h"
#include "text_fit.h"
#include "window_test_support.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines)
    all += line + "\n";
  return all;
}

// Sets the application's font to the test's point size (0: the usual font) for the test.
class AtFontSize {
 public:
  explicit AtFontSize(int points) : saved_(QApplication::font()) {
    if (points <= 0) return;
    QFont font = saved_;
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  ~AtFontSize() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

// The sizes tried: the usual font, the 12 points users pick, and 16 points.
const auto kFontSizes = testing::Values(0, 12, 16);

std::string FontName(const testing::TestParamInfo<int>& info) {
  return info.param == 0 ? std::string("UsualFont") : std::to_string(info.param) + "Points";
}

// Looks at the window that answerer sees open, then closes it.
void ExpectFitsWhileOpen(ModalAnswerer& answerer) {
  answerer.Expect(Look([](QWidget* modal) {
    EXPECT_EQ(Lines(TextsThatDoNotFit(*modal)), "") << modal->windowTitle().toStdString();
    static_cast<QDialog*>(modal)->reject();
  }));
}

}  // namespace

class MainWindowFit : public WindowTest, public testing::WithParamInterface<int> {
 protected:
  AtFontSize font_{GetParam()};
};

TEST_P(MainWindowFit, EveryTextFits) {
  MainWindow& window = Open();
  EXPECT_EQ(Lines(TextsThatDoNotFit(window)), "");

  // The small windows it opens.
  ShowAbout(&window, images_);
  ShowFindConverter(&window);
  for (const char* name : {"AboutWindow", "FindConverterWindow"}) {
    SCOPED_TRACE(name);
    auto* small = window.findChild<QDialog*>(name);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Lines(TextsThatDoNotFit(*small)), "");
    small->close();
  }
  ConversionDialog progress(&window, [](const std::string&) {});
  progress.show();
  EXPECT_EQ(Lines(TextsThatDoNotFit(progress)), "");
  progress.hide();

  ModalAnswerer answerer;
  ExpectFitsWhileOpen(answerer);
  ChooseInputKind(&window, images_);
  ExpectFitsWhileOpen(answerer);
  RunUninstallPage();
  EXPECT_TRUE(answerer.allAnswered()) << Failures(answerer);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MainWindowFit, kFontSizes, FontName);

class PreferencesFit : public PreferencesTest, public testing::WithParamInterface<int> {
 protected:
  AtFontSize font_{GetParam()};
};

TEST_P(PreferencesFit, EveryTextOfEverySectionFits) {
  auto window = Open();
  for (int section = 0; section < 10; ++section) {
    SCOPED_TRACE(section);
    window->ShowSection(section);
    EXPECT_EQ(Lines(TextsThatDoNotFit(*window)), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PreferencesFit, kFontSizes, FontName);
