// The About, Find a File Converter and uninstall windows: their controls and texts, the
// addresses their links and buttons open, and how each one closes.
#include "small_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dark_palette.h"
#include "identity.h"
#include "message_boxes.h"
#include "modal_answerer.h"
#include "text_table.h"
#include "theme_images.h"

namespace {

const std::string kHomepage = "http://www.brivanta.example/";

std::string Failures(const ModalAnswerer& answerer) {
  return answerer.failures().join("\n").toStdString();
}

// One control as the user sees it: its text and where it sits inside the window.
struct Placed {
  QString text;
  QRect place;
};

QRect Inside(const QWidget* window, const QWidget* control) {
  return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

// The visible text of a label, links shown as their text.
QString Shown(const QLabel* label) {
  if (label->textFormat() != Qt::RichText) return label->text();
  QTextDocument document;
  document.setHtml(label->text());
  return document.toPlainText();
}

std::vector<Placed> Labels(const QWidget* window) {
  std::vector<Placed> labels;
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (!label->text().isEmpty()) labels.push_back({Shown(label), Inside(window, label)});
  return labels;
}

void ExpectPlaced(const std::vector<Placed>& seen, const std::vector<Placed>& expected) {
  for (const Placed& want : expected) {
    SCOPED_TRACE(want.text.toStdString());
    bool found = false;
    for (const Placed& control : seen)
      if (control.text == want.text) {
        found = true;
        EXPECT_EQ(control.place, want.place);
      }
    EXPECT_TRUE(found) << "no control shows this text";
  }
}

// True when some pixel of widget, as drawn now, is exactly colour.
bool ShowsColour(QWidget* widget, QColor colour) {
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

QLabel* LinkShowing(QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->textFormat() == Qt::RichText && Shown(label) == text) return label;
  return nullptr;
}

QPushButton* ButtonCaptioned(QWidget* window, const QString& caption) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text() == caption) return button;
  return nullptr;
}

// Waits until window is the application's active window, which the keyboard reaches: a
// platform window is active a little before its widgets learn of it.
bool ActiveSoon(QWidget* window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 2000);
}

class SmallWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildTextTable("");
    previous_ = SetShellOpener([this](const std::string& target) { opened_.push_back(target); });
    owner_.setWindowTitle("owner");
    owner_.setGeometry(120, 90, 640, 480);
    owner_.show();
    ASSERT_TRUE(ActiveSoon(&owner_));
  }

  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != &owner_ && window->isVisible()) window->close();
    SetShellOpener(previous_);
  }

  // The window named name over the owner, once it is the active one.
  QDialog* Open(const char* name) {
    auto* window = owner_.findChild<QDialog*>(name);
    if (!window) return nullptr;
    EXPECT_TRUE(ActiveSoon(window));
    return window;
  }

  // Waits until the window is destroyed and the owner is active again.
  void ExpectClosed(QPointer<QDialog> window) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 2000)) << "still open";
    EXPECT_TRUE(ActiveSoon(&owner_));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  static void ExpectFixedSize(const QDialog* window, QSize size) {
    EXPECT_EQ(window->size(), size);
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
  }

  // The window is centred on the owner (to the pixel, as halves round down).
  void ExpectCentredOnOwner(const QDialog* window) {
    EXPECT_LE((window->geometry().center() - owner_.geometry().center()).manhattanLength(), 2);
  }

  QWidget owner_;
  std::vector<std::string> opened_;
  ShellOpener previous_;
};

TEST(ConverterSearch, CleansEachExtensionBeforeBuildingTheAddress) {
  struct Case {
    const char* name;
    QString from, to;
    std::string address;  // "" when the search cannot be made
  };
  const Case cases[] = {
      {"dot, upper case and a space go", ".HDR", "Jpeg 2000", kHomepage + "find/hdr-jpeg2000/"},
      {"16 letters are cut to 12", "abcdefghijklmnop", "jpg", kHomepage + "find/abcdefghijkl-jpg/"},
      {"the cut comes before the cleaning", "..........abcd", "png", kHomepage + "find/ab-png/"},
      {"letters outside ASCII go", QString::fromUtf8("\u00e9XR\u00df"), "tiff",
       kHomepage + "find/xr-tiff/"},
      {"digits stay", "J2K", "jp2", kHomepage + "find/j2k-jp2/"},
      {"nothing left of From", "*.*", "jpg", ""},
      {"empty To", "hdr", "", ""},
      {"only punctuation in To", "hdr", " -/:@[`{", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ConverterSearchAddress(c.from, c.to), c.address);
  }
}

TEST_F(SmallWindowsTest, AboutShowsBannerTextsAndBlueLinks) {
  ThemeImages images;
  LoadBuiltInImages(images, 0);
  ASSERT_FALSE(images.banner.isNull());
  ShowAbout(&owner_, images);
  QDialog* window = Open("AboutWindow");
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(window->windowTitle(), "About...");
  ExpectFixedSize(window, QSize(360, 240));
  ExpectCentredOnOwner(window);
  EXPECT_EQ(QApplication::activeModalWidget(), window);
  EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);

  auto* banner = window->findChild<QLabel*>("Banner");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(Inside(window, banner), QRect(0, 0, 360, 40));
  EXPECT_EQ(banner->pixmap().toImage(), images.banner.toImage());

  ExpectPlaced(Labels(window),
               {{QString::fromStdString(TitleWithVersion()), QRect(20, 50, 320, 20)},
                {QString::fromUtf8(NoticeOfRights), QRect(20, 70, 320, 20)},
                {"Web:", QRect(80, 100, 60, 20)},
                {"E-mail:", QRect(80, 120, 50, 20)},
                {QString::fromStdString(kHomepage), QRect(140, 100, 215, 20)},
                {"support@brivanta.example", QRect(140, 120, 215, 20)}});
  QPushButton* ok = ButtonCaptioned(window, "OK");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(Inside(window, ok), QRect(140, 200, 80, 25));
  EXPECT_TRUE(ok->hasFocus());

  // Each text fits its box: nothing the user should read is cut off.
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    if (label == banner) continue;
    SCOPED_TRACE(Shown(label).toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(Shown(label)), label->width());
    EXPECT_LE(label->fontMetrics().height(), label->height());
  }

  QLabel* homepage = LinkShowing(window, QString::fromStdString(kHomepage));
  ASSERT_NE(homepage, nullptr);
  const QColor blue(0, 0, 255);
  EXPECT_TRUE(ShowsColour(homepage, blue));
  QTest::mouseMove(homepage, QPoint(10, homepage->height() / 2));
  EXPECT_TRUE(ShowsColour(homepage, blue)) << "hovered";
}

// Blue does not read on a dark window: the links take a colour that does, hovered or not.
TEST_F(SmallWindowsTest, AboutLinksReadOnADarkWindow) {
  DarkPalette dark;
  ShowAbout(&owner_, ThemeImages());
  QDialog* window = Open("AboutWindow");
  ASSERT_NE(window, nullptr);
  const QColor background = window->palette().color(QPalette::Window);
  ASSERT_EQ(background, DarkPalette::Make().color(QPalette::Window));
  for (const QString& text :
       {QString::fromStdString(kHomepage), QStringLiteral("support@brivanta.example")}) {
    SCOPED_TRACE(text.toStdString());
    QLabel* link = LinkShowing(window, text);
    ASSERT_NE(link, nullptr);
    EXPECT_GE(BestContrastShown(link->grab().toImage(), background), kReadableContrast);
    QTest::mouseMove(link, QPoint(10, link->height() / 2));
    EXPECT_GE(BestContrastShown(link->grab().toImage(), background), kReadableContrast)
        << "hovered";
  }
}

TEST_F(SmallWindowsTest, AboutLinksOpenHomepageAndMail) {
  ShowAbout(&owner_, ThemeImages());
  QDialog* window = Open("AboutWindow");
  ASSERT_NE(window, nullptr);
  for (const QString& text :
       {QString::fromStdString(kHomepage), QStringLiteral("support@brivanta.example")}) {
    QLabel* link = LinkShowing(window, text);
    ASSERT_NE(link, nullptr) << text.toStdString();
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, link->height() / 2));
  }
  EXPECT_EQ(opened_, (std::vector<std::string>{kHomepage, "mailto:support@brivanta.example"}));
  // The links leave the window open.
  EXPECT_TRUE(window->isVisible());
}

TEST_F(SmallWindowsTest, AboutClosesOnOkReturnEscapeAndCloseBox) {
  const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> ways = {
      {"OK", [](QDialog* window) { ButtonCaptioned(window, "OK")->click(); }},
      {"Return", [](QDialog* window) { QTest::keyClick(window->focusWidget(), Qt::Key_Return); }},
      {"Escape", [](QDialog* window) { QTest::keyClick(window->focusWidget(), Qt::Key_Escape); }},
      {"close box", [](QDialog* window) { window->close(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    ShowAbout(&owner_, ThemeImages());
    QPointer<QDialog> window = Open("AboutWindow");
    ASSERT_FALSE(window.isNull());
    close(window);
    ExpectClosed(window);
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SmallWindowsTest, AboutOpensOnceWhileOpen) {
  ShowAbout(&owner_, ThemeImages());
  ShowAbout(&owner_, ThemeImages());
  EXPECT_EQ(owner_.findChildren<QDialog*>("AboutWindow").size(), 1);
}

TEST_F(SmallWindowsTest, FindConverterShowsEmptyFieldsAndFocusesFrom) {
  ShowFindConverter(&owner_);
  QDialog* window = Open("FindConverterWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "Find a File Converter");
  ExpectFixedSize(window, QSize(370, 60));
  ExpectCentredOnOwner(window);
  EXPECT_EQ(QApplication::activeModalWidget(), window);

  ExpectPlaced(Labels(window), {{"From:", QRect(10, 23, 40, 20)}, {"To:", QRect(150, 23, 30, 20)}});
  auto* from = window->findChild<QLineEdit*>("From");
  auto* to = window->findChild<QLineEdit*>("To");
  ASSERT_TRUE(from && to);
  EXPECT_EQ(Inside(window, from), QRect(50, 20, 80, 20));
  EXPECT_EQ(Inside(window, to), QRect(180, 20, 80, 20));
  EXPECT_TRUE(from->text().isEmpty() && to->text().isEmpty());
  EXPECT_TRUE(from->hasFocus());
  QPushButton* search = ButtonCaptioned(window, "Search");
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(Inside(window, search), QRect(280, 18, 80, 25));
}

TEST_F(SmallWindowsTest, FindConverterSearchesTypedExtensions) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    std::string address;
  };
  const Case cases[] = {
      {"dot, capitals and a space", ".HDR", "Jpeg 2000", kHomepage + "find/hdr-jpeg2000/"},
      {"16 letters", "abcdefghijklmnop", "png", kHomepage + "find/abcdefghijkl-png/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    ShowFindConverter(&owner_);
    QPointer<QDialog> window = Open("FindConverterWindow");
    ASSERT_FALSE(window.isNull());
    // Typed as a user types: From has the focus, Tab moves to To, Return searches.
    QTest::keyClicks(QApplication::focusWidget(), c.from);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), c.to);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened_, std::vector<std::string>{c.address});
    ExpectClosed(window);
  }
}

TEST_F(SmallWindowsTest, FindConverterWarnsAndStaysOpenWhenAFieldCleansToNothing) {
  ShowFindConverter(&owner_);
  QPointer<QDialog> window = Open("FindConverterWindow");
  ASSERT_FALSE(window.isNull());
  window->findChild<QLineEdit*>("From")->setText("*.*");
  window->findChild<QLineEdit*>("To")->setText("jpg");

  ModalAnswerer answerer;
  answerer.Expect(AcceptMessageBox());
  ButtonCaptioned(window, "Search")->click();
  EXPECT_TRUE(answerer.allAnswered());
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 1u);
  EXPECT_EQ(answerer.seen()[0].title, "Warning");
  EXPECT_EQ(answerer.seen()[0].text, "Please, fill all required fields and try again!");
  EXPECT_TRUE(opened_.empty());
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->findChild<QLineEdit*>("From")->text(), "*.*");
}

TEST_F(SmallWindowsTest, FindConverterClosesOnEscapeWithoutSearching) {
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    ShowFindConverter(&owner_);
    QPointer<QDialog> window = Open("FindConverterWindow");
    ASSERT_FALSE(window.isNull());
    QTest::keyClicks(QApplication::focusWidget(), "hdr");
    if (escape)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
      window->close();
    ExpectClosed(window);
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(SmallWindowsTest, UninstallPageOpensTheCentreOnlyWhenTickedAndNext) {
  struct Case {
    const char* name;
    bool untick;
    bool next;  // else the close box
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"ticked, Next", false, true, {kHomepage + "lumaport/uninstall.html"}},
      {"unticked, Next", true, true, {}},
      {"ticked, close box", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    ModalAnswerer answerer;
    answerer.Expect([&c](QWidget* page) {
      auto* box = page->findChild<QCheckBox*>();
      if (!box) return false;
      if (c.untick) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
      if (c.next)
        ButtonCaptioned(page, "Next")->click();
      else
        page->close();
      return true;
    });
    EXPECT_EQ(RunUninstallPage(), 0);
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_EQ(opened_, c.opened);
  }
}

TEST_F(SmallWindowsTest, UninstallPageShowsTickedBoxAndNextCentredOnScreen) {
  ModalAnswerer answerer;
  bool looked = false;
  answerer.Expect(Look([&looked](QWidget* page) {
    looked = true;
    EXPECT_EQ(page->windowTitle(), "Uninstall");
    EXPECT_EQ(page->parentWidget(), nullptr);
    ExpectFixedSize(static_cast<QDialog*>(page), QSize(300, 100));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((page->geometry().center() - screen.center()).manhattanLength(), 2);
    auto* box = page->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Full Uninstall - Visit Uninstall Center");
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(Inside(page, box), QRect(30, 20, 250, 20));
    EXPECT_LE(box->sizeHint().width(), box->width()) << "text cut off";
    QPushButton* next = ButtonCaptioned(page, "Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Inside(page, next), QRect(200, 60, 80, 25));
  }));
  answerer.Expect([](QWidget* page) {
    page->close();
    return true;
  });
  EXPECT_EQ(RunUninstallPage(), 0);
  EXPECT_TRUE(looked);
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
}

}  // namespace

namespace {

// On a screen of two pixels a unit (QT_SCALE_FACTOR=2, the test small_windows_at_scale_2) the
// About banner and the message boxes' pictures have two pixels a unit of their own, not one
// stretched.
TEST_F(SmallWindowsTest, PicturesAreSharpOnAScreenOfTwoPixelsAUnit) {
  if (owner_.devicePixelRatio() != 2) GTEST_SKIP() << "for a screen of two pixels a unit";
  ThemeImages images;
  LoadBuiltInImages(images, 0);
  ShowAbout(&owner_, images);
  QDialog* window = Open("AboutWindow");
  ASSERT_NE(window, nullptr);
  const QPixmap banner = window->findChild<QLabel*>("Banner")->pixmap();
  EXPECT_EQ(banner.size(), QSize(720, 80));
  EXPECT_EQ(banner.devicePixelRatio(), 2.0);
  window->close();

  for (const auto& [kind, show] : std::vector<std::pair<QMessageBox::Icon, std::function<void()>>>{
           {QMessageBox::Warning, [] { ShowWarning("warned"); }},
           {QMessageBox::Information, [] { ShowInformation("Title", "told"); }},
           {QMessageBox::Critical, [] { ShowError("failed"); }},
           {QMessageBox::Question, [] { AskQuestion("Title", "asked"); }},
       }) {
    SCOPED_TRACE(static_cast<int>(kind));
    QPixmap shown;
    QMessageBox::Icon shownKind = QMessageBox::NoIcon;
    ModalAnswerer answerer;
    answerer.Expect([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) return false;
      shownKind = box->icon();
      if (auto* label = box->findChild<QLabel*>("qt_msgboxex_icon_label")) shown = label->pixmap();
      box->done(0);
      return true;
    });
    show();
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_EQ(shownKind, kind);
    EXPECT_EQ(shown.size(), QSize(64, 64));
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
  }
}

}  // namespace
