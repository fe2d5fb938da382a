// The preferences window's choosers, Defaults, Cancel, and the ways it is opened.
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QTest>
#include <QTreeWidget>
#include <fstream>

#include "config_file.h"
#include "desktop_size.h"
#include "files.h"
#include "modal_answerer.h"
#include "preferences_fixture.h"

namespace {

ModalAnswerer::Answer PickColor(const QColor& color) {
  return [color](QWidget* modal) {
    auto* chooser = qobject_cast<QColorDialog*>(modal);
    if (!chooser) return false;
    chooser->setCurrentColor(color);
    chooser->accept();
    return true;
  };
}

ModalAnswerer::Answer PickFont(const QFont& font) {
  return [font](QWidget* modal) {
    auto* chooser = qobject_cast<QFontDialog*>(modal);
    if (!chooser) return false;
    chooser->setCurrentFont(font);
    chooser->accept();
    return true;
  };
}

// Cancels whatever chooser is open.
ModalAnswerer::Answer Dismiss() {
  return [](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) return false;
    dialog->reject();
    return true;
  };
}

std::string Failures(const ModalAnswerer& answerer) {
  return answerer.failures().join("\n").toStdString();
}

QColor PatchColor(QPushButton* swatch) {
  return swatch->icon().pixmap(QSize(34, 12)).toImage().pixelColor(17, 6);
}

TEST_F(PreferencesTest, ColorListsAddAChosenColorOnceAndKeepItAfterCancel) {
  const std::pair<const char*, std::string*> lists[] = {
      {"Watermark/Font Color", &settings_.Watermark.FontColors},
      {"Watermark/Back Color", &settings_.Watermark.BackColors}};
  const std::string colorsBefore = settings_.Watermark.FontColors;
  for (const auto& [name, colors] : lists) {
    SCOPED_TRACE(name);
    const std::string stored = SettingText(settings_, "Watermark", std::string(name).substr(10));
    auto window = Open(7);
    auto* list = Find<QComboBox>(*window, name);
    QPushButton* choose = Find<QPushButton>(*window, std::string(name) + ":choose");
    const int items = list->count();
    ModalAnswerer answerer;

    answerer.Expect(PickColor(QColor(255, 0, 0)));  // already offered
    choose->click();
    EXPECT_EQ(list->currentText().toStdString(), "Red");
    EXPECT_EQ(list->count(), items);
    EXPECT_EQ(*colors, colorsBefore);

    for (int twice = 0; twice < 2; ++twice) {
      answerer.Expect(PickColor(QColor(0x12, 0x34, 0x56)));
      choose->click();
      EXPECT_EQ(list->count(), items + 1);
      EXPECT_EQ(list->currentText().toStdString(), "Color #123456");
      EXPECT_EQ(*colors, colorsBefore + ",123456");
    }

    answerer.Expect(Dismiss());
    list->setCurrentIndex(0);
    choose->click();
    EXPECT_EQ(list->currentIndex(), 0);

    DialogButton(*window, "Cancel")->click();
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_EQ(*colors, colorsBefore + ",123456");
    EXPECT_EQ(SettingText(settings_, "Watermark", std::string(name).substr(10)), stored);
  }
  EXPECT_FALSE(PathExists(settings_.ConfigPath));
}

TEST_F(PreferencesTest, SwatchesTakeAChosenColorAndIgnoreACancelledChooser) {
  auto window = Open(4);
  // The rotation's colour can be chosen only while rotation is on.
  auto* rotationSwatch = Find<QPushButton>(*window, "Transform/Image Rotation Back Color:swatch");
  EXPECT_FALSE(rotationSwatch->isEnabled());
  SetControl(Find<QWidget>(*window, "Transform/Do Image Rotation"), "1");
  for (const char* name : {"Transform/Image Rotation Back Color", "Frame/Solid Top Color"}) {
    SCOPED_TRACE(name);
    auto* text = Find<QLineEdit>(*window, name);
    auto* swatch = Find<QPushButton>(*window, std::string(name) + ":swatch");
    ModalAnswerer answerer;
    answerer.Expect(PickColor(QColor(0, 255, 0)));
    swatch->click();
    EXPECT_EQ(text->text().toStdString(), "00FF00");
    EXPECT_EQ(PatchColor(swatch), QColor(0, 255, 0));

    answerer.Expect(Look([](QWidget* modal) {
      EXPECT_EQ(qobject_cast<QColorDialog*>(modal)->currentColor(), QColor(0, 255, 0));
    }));
    answerer.Expect(Dismiss());
    swatch->click();
    EXPECT_EQ(text->text().toStdString(), "00FF00");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  }
  DialogButton(*window, "OK")->click();
  EXPECT_EQ(settings_.Transform.ImageRotationBackColor, "00FF00");
  EXPECT_EQ(settings_.Frame.SolidTopColor, "00FF00");
}

TEST_F(PreferencesTest, TheFontChooserAddsItsFontAndSetsSizeAndStyle) {
  settings_.Watermark.Fonts = "Arial, Tahoma";
  auto window = Open(7);
  auto* fonts = Find<QComboBox>(*window, "Watermark/Font");
  QPushButton* choose = Find<QPushButton>(*window, "Watermark/Font:choose");
  ModalAnswerer answerer;

  QFont chosen("Liberation Serif", 22);
  chosen.setBold(true);
  chosen.setItalic(true);
  answerer.Expect(Look([](QWidget* modal) {
    EXPECT_EQ(qobject_cast<QFontDialog*>(modal)->currentFont().pointSize(), 14);
  }));
  answerer.Expect(PickFont(chosen));
  choose->click();
  EXPECT_EQ(fonts->currentText().toStdString(), "Liberation Serif");
  EXPECT_EQ(settings_.Watermark.Fonts, "Arial, Tahoma,Liberation Serif");
  EXPECT_EQ(ControlText(Find<QWidget>(*window, "Watermark/Font Size")), "22");
  EXPECT_EQ(ControlText(Find<QWidget>(*window, "Watermark/Font Style")), "Bold Italic");

  answerer.Expect(PickFont(QFont("Liberation Serif", 9)));
  choose->click();
  EXPECT_EQ(fonts->count(), 3);
  EXPECT_EQ(settings_.Watermark.Fonts, "Arial, Tahoma,Liberation Serif");
  EXPECT_EQ(ControlText(Find<QWidget>(*window, "Watermark/Font Style")), "Regular");

  answerer.Expect(Dismiss());
  choose->click();
  EXPECT_EQ(ControlText(Find<QWidget>(*window, "Watermark/Font Size")), "9");

  DialogButton(*window, "Cancel")->click();
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_EQ(settings_.Watermark.Fonts, "Arial, Tahoma,Liberation Serif");
  EXPECT_EQ(settings_.Watermark.Font, "Arial");
}

TEST_F(PreferencesTest, AnEmptyFontListStartsWithTheFont) {
  settings_.Watermark.Fonts = "";
  settings_.Watermark.Font = "DejaVu Sans";
  auto window = Open(7);
  auto* fonts = Find<QComboBox>(*window, "Watermark/Font");
  ASSERT_EQ(fonts->count(), 1);
  EXPECT_EQ(fonts->currentText().toStdString(), "DejaVu Sans");
  EXPECT_EQ(settings_.Watermark.Fonts, "DejaVu Sans");
}

TEST_F(PreferencesTest, TheImageChooserOffersPicturesAndFillsTheField) {
  const std::string picture = folder_ / "mark.png";
  std::ofstream(picture) << "not really a picture";
  auto window = Open(7);
  auto* field = Find<QLineEdit>(*window, "Watermark/Image");
  ModalAnswerer answerer;
  answerer.Expect(Look([](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle().toStdString(), "Select Watermark Image");
    EXPECT_EQ(chooser->nameFilters(),
              QStringList({"All Supported Files (*.png *.bmp *.rle *.dib *.jpg *.jpeg *.jpe *.jif)",
                           "Portable Network Graphics (*.png)",
                           "Windows or OS/2 Bitmap (*.bmp *.rle *.dib)",
                           "JPEG File (*.jpg *.jpeg *.jpe *.jif)", "All Files (*.*)"}));
  }));
  answerer.Expect(ChooseInFileDialog({picture}));
  Find<QPushButton>(*window, "Watermark/Image:choose")->click();
  EXPECT_EQ(field->text().toStdString(), picture);

  answerer.Expect(ChooseInFileDialog({}));
  Find<QPushButton>(*window, "Watermark/Image:choose")->click();
  EXPECT_EQ(field->text().toStdString(), picture);
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
}

TEST_F(PreferencesTest, DefaultsAnsweredNoLeavesSettingsAndWindowAlone) {
  settings_.Output.Format = "jpg";
  settings_.Output.JPGQuality = 50;
  const std::string before = AllSettingsText(settings_);
  auto window = Open(3);
  SetControl(Find<QWidget>(*window, "Output/JPG Quality"), "70");
  ModalAnswerer answerer;
  answerer.Expect(AnswerQuestion(false));
  DialogButton(*window, "Defaults")->click();
  ASSERT_EQ(answerer.seen().size(), 1u) << Failures(answerer);
  EXPECT_EQ(answerer.seen()[0].title.toStdString(), "Reset to Defaults");
  EXPECT_EQ(answerer.seen()[0].text.toStdString(),
            "Are you sure you want to reset all your settings to the default values?");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(ControlText(Find<QWidget>(*window, "Output/JPG Quality")), "70");
  EXPECT_EQ(AllSettingsText(settings_), before);
  EXPECT_FALSE(PathExists(settings_.ConfigPath));
}

TEST_F(PreferencesTest, DefaultsAnsweredYesResetsAndSavesTheRecord) {
  settings_.Output.JPGQuality = 50;
  settings_.Watermark.Fonts = "Arial,Comic";
  settings_.Transform.KeepAspectRatio = 0;
  auto window = Open();
  SetControl(Find<QWidget>(*window, "Output/WEBP Quality"), "10");
  ModalAnswerer answerer;
  answerer.Expect(AnswerQuestion(true));
  DialogButton(*window, "Defaults")->click();
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_TRUE(window->outcome().saved);

  Settings defaults;
  ResetSettings(defaults, false, PrimaryDesktopSize());
  defaults.ConfigPath = settings_.ConfigPath;
  // "Now" is read again by each reset.
  defaults.General.UpdateDate = settings_.General.UpdateDate;
  defaults.Advanced.CustomTimestamp = settings_.Advanced.CustomTimestamp;
  EXPECT_EQ(AllSettingsText(settings_), AllSettingsText(defaults));
  Settings loaded;
  loaded.ConfigPath = settings_.ConfigPath;
  LoadSettings(loaded);
  EXPECT_EQ(loaded.Output.JPGQuality, 95);
  EXPECT_EQ(loaded.Output.WEBPQuality, 100);
  EXPECT_EQ(loaded.Watermark.Fonts, "Arial,Tahoma,Verdana");
}

struct RefreshCase {
  const char* name;
  bool defaults;     // Defaults answered Yes, else OK
  int storedSize;    // UI Size before the window opens
  const char* size;  // what the window shows when the button is pressed
  const char* theme;
  int expected;
};

const RefreshCase kRefreshes[] = {
    {"ok, nothing changed", false, 2, "Large", "Hand Drawn", 0},
    {"ok, icon size only", false, 2, "Small", "Hand Drawn", 2},
    {"ok, theme only", false, 2, "Large", "Tango", 1},
    {"ok, theme and size", false, 2, "Small", "Tango", 1},
    {"defaults, shown as the defaults", true, 4, "Large", "Hand Drawn", 0},
    {"defaults, size shown differs", true, 4, "Huge", "Hand Drawn", 2},
    {"defaults, theme shown differs", true, 2, "Large", "Tango", 1},
};

TEST_F(PreferencesTest, OkAndDefaultsTellWhatTheMainWindowMustRedo) {
  for (const RefreshCase& c : kRefreshes) {
    SCOPED_TRACE(c.name);
    settings_.Interface.UISize = c.storedSize;
    settings_.Interface.UITheme = "handdrawn";
    auto window = Open(1);
    SetControl(Find<QWidget>(*window, "Interface/UI Size"), c.size);
    SetControl(Find<QWidget>(*window, "Interface/UI Theme"), c.theme);
    ModalAnswerer answerer;
    if (c.defaults) answerer.Expect(AnswerQuestion(true));
    DialogButton(*window, c.defaults ? "Defaults" : "OK")->click();
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_EQ(window->outcome().uiRefreshRequest, c.expected);
  }
}

TEST_F(PreferencesTest, CancelEscapeAndTheCloseBoxKeepTheRecord) {
  const std::string before = AllSettingsText(settings_);
  const std::pair<const char*, std::function<void(PreferencesWindow&)>> ways[] = {
      {"Cancel", [](PreferencesWindow& w) { DialogButton(w, "Cancel")->click(); }},
      {"Escape", [](PreferencesWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"close box", [](PreferencesWindow& w) { w.close(); }},
  };
  for (const auto& [name, close] : ways) {
    SCOPED_TRACE(name);
    auto window = Open();
    SetControl(Find<QWidget>(*window, "Interface/UI Size"), "Small");
    SetControl(Find<QWidget>(*window, "Adjustment/Image Brightness"), "40");
    SetControl(Find<QWidget>(*window, "Watermark/Text"), "changed");
    SetControl(Find<QWidget>(*window, "Tone Mapping/Operator"), "Drago");
    SetControl(Find<QWidget>(*window, "Tone Mapping/Drago Bias"), "0.6");
    close(*window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_FALSE(window->outcome().saved);
    EXPECT_EQ(AllSettingsText(settings_), before);
  }
  EXPECT_FALSE(PathExists(settings_.ConfigPath));
}

TEST_F(PreferencesTest, OpensAtTheStartSectionOnceAndThenAtGeneral) {
  QWidget owner;
  owner.setGeometry(0, 0, 200, 100);
  owner.show();
  int start = 3;
  ModalAnswerer answerer;
  answerer.Expect(Look([&](QWidget* modal) {
    auto* window = dynamic_cast<PreferencesWindow*>(modal);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->currentSection(), 3);
    EXPECT_EQ(Find<QLabel>(*window, "header")->text().toStdString(), "Output");
    EXPECT_EQ(window->focusWidget(), Find<QWidget>(*window, "sections"));
    // Centred on a small owner in the corner, it stops at the screen's edge.
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    // A second window is refused while this one is open.
    int again = 5;
    EXPECT_FALSE(RunPreferencesWindow(&owner, settings_, themes_, images_, again).saved);
    EXPECT_EQ(again, 5);
  }));
  answerer.Expect(ClickWhenEnabled("Cancel"));
  EXPECT_FALSE(RunPreferencesWindow(&owner, settings_, themes_, images_, start).saved);
  EXPECT_EQ(start, 0);

  answerer.Expect(Look([](QWidget* modal) {
    auto* window = dynamic_cast<PreferencesWindow*>(modal);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->currentSection(), 0);
    EXPECT_EQ(Find<QLabel>(*window, "header")->text().toStdString(), "General");
  }));
  answerer.Expect(ClickWhenEnabled("OK"));
  const PreferencesOutcome outcome =
      RunPreferencesWindow(&owner, settings_, themes_, images_, start);
  EXPECT_TRUE(outcome.saved);
  EXPECT_EQ(outcome.uiRefreshRequest, 0);
  EXPECT_TRUE(PathExists(settings_.ConfigPath));
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_FALSE(PreferencesWindow::IsOpen());
}

TEST_F(PreferencesTest, TheSectionListShowsOnePageAtATime) {
  auto window = Open();
  auto* sections = Find<QTreeWidget>(*window, "sections");
  const char* titles[] = {"General",    "Interface", "Input",     "Output",   "Transform",
                          "Adjustment", "Frame",     "Watermark", "Advanced", "Tone Mapping"};
  for (int section = 9; section >= 0; --section) {
    sections->setCurrentItem(sections->topLevelItem(section));
    EXPECT_EQ(window->currentSection(), section);
    EXPECT_EQ(Find<QLabel>(*window, "header")->text().toStdString(), titles[section]);
  }
  window->ShowSection(10);
  window->ShowSection(-1);
  EXPECT_EQ(window->currentSection(), 0);
  EXPECT_EQ(Find<QLabel>(*window, "header")->text().toStdString(), "General");
}

}  // namespace
