// The preferences window's controls: what they show, how they keep each other in step, and
// what OK makes of them in the record and in config.ini.
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <optional>
#include <set>

#include "config_file.h"
#include "dark_palette.h"
#include "identity.h"
#include "preferences_fixture.h"
#include "text_table.h"

namespace {

struct RoundTrip {
  const char* control;  // "Group/Key" of the control and of its setting
  const char* value;    // what the user sets (see SetControl)
  const char* stored;   // the setting afterwards, as text
  bool inFile = true;   // config.ini keeps it (settings of unread input formats are not written)
  const char* shown = nullptr;  // what the control shows when the window opens again, if not value
};

// One change to every control of the window, each away from its default.
const RoundTrip kRoundTrips[] = {
    {"General/Language", "English", "en"},
    {"General/Update Range", "Every week", "1"},
    {"General/Save Window Position", "0", "0"},
    {"Interface/UI Theme", "Tango", "tango"},
    {"Interface/UI Size", "Huge", "4"},
    {"Input/Format", "HDR", "hdr"},
    {"Input/DDS Load As", "BGR 32-bit", "1", false},
    {"Input/GIF Frame Loading", "Last", "3", false},
    {"Input/ICO Frame Loading", "Random", "4", false},
    {"Input/TIFF Frame Loading", "Middle", "2", false},
    {"Input/PSD Color Mode", "LAB", "2", false},
    {"Input/RAW Load As", "RGB 48-bit", "5", false},
    {"Input/RAW Header Size", "128", "128", false},
    {"Input/RAW Image Width", "640", "640", false},
    {"Input/RAW Image Height", "480", "480", false},
    {"Input/RAW Tone Mapping", "Linear", "1", false},
    {"Output/Format", "PNG", "png"},
    {"Output/BMP BPP", "24", "24"},
    {"Output/BMP Compression", "RLE", "1"},
    {"Output/BMP Color Table", "Exact", "1"},
    {"Output/DDS BPP", "32", "32"},
    {"Output/EXR BPP", "96", "96"},
    {"Output/EXR Compression", "PXR24", "3"},
    {"Output/GIF BPP", "8", "8"},
    {"Output/HDR BPP", "96", "96"},
    {"Output/ICO BPP", "4", "4"},
    {"Output/J2K BPP", "48", "48"},
    {"Output/JNG BPP", "32", "32"},
    {"Output/JP2 BPP", "8", "8"},
    {"Output/JPG BPP", "24", "24"},
    {"Output/JPG Quality", "80", "80"},
    {"Output/JPG Chroma", "High", "3"},
    {"Output/JPG Save As", "Progressive", "3"},
    {"Output/JXR BPP", "16", "16"},
    {"Output/PBM BPP", "1", "1"},
    {"Output/PCX BPP", "24", "24"},
    {"Output/PCX Compression", "RLE", nullptr},
    {"Output/PFM BPP", "96", "96"},
    {"Output/PGM BPP", "8", "8"},
    {"Output/PNG BPP", "48", "48"},
    {"Output/PNG Compression", "ZLib Level 9", "3"},
    {"Output/PNG Interlaced", "1", "1"},
    {"Output/PPM BPP", "48", "48"},
    {"Output/PSD BPP", "32", "32"},
    {"Output/TGA BPP", "16", "16"},
    {"Output/TGA Compression", "RLE", "1"},
    {"Output/TIFF BPP", "4", "4"},
    {"Output/TIFF Compression", "LogLuv", "8"},
    {"Output/TIFF Color Mode", "CMYK", "1"},
    {"Output/WBMP BPP", "1", "1"},
    {"Output/WEBP BPP", "32", "32"},
    {"Output/WEBP Quality", "75", "75"},
    {"Output/XPM BPP", "24", "24"},
    {"Transform/Do Image Rotation", "1", "1"},
    {"Transform/Image Rotation Type", "Advanced", "1"},
    {"Transform/Image Rotation", "45", "45"},
    {"Transform/Image Rotation Back Color", "12ab9f", "12AB9F", true, "12AB9F"},
    {"Transform/Do Image Resize", "1", "1"},
    {"Transform/Image Width", "800", "800"},
    {"Transform/Image Width Unit", "percent", "1"},
    {"Transform/Image Height", "600", "600"},
    {"Transform/Image Height Unit", "percent", "1"},
    {"Transform/Keep Aspect Ratio", "0", "0"},
    {"Transform/Image Resize Type", "Large Images", "1"},
    {"Transform/Image Resize Algorithm", "Lanczos", "5"},
    {"Transform/Do Image Flip Horizontal", "1", "1"},
    {"Transform/Do Image Flip Vertical", "1", "1"},
    {"Adjustment/Image Brightness", "-20", "-20"},
    {"Adjustment/Image Contrast", "35", "35"},
    {"Adjustment/Image Gamma", "2.50", "2.5"},
    {"Adjustment/Image Invert", "1", "1"},
    {"Adjustment/Do Image Greyscale", "1", "1"},
    {"Adjustment/Do Image Threshold", "1", "1"},
    {"Adjustment/Image Threshold", "128", "128"},
    {"Adjustment/Do Image Dither", "1", "1"},
    {"Adjustment/Image Dither Algorithm", "Clustered dot dithering 8x8", "5"},
    {"Frame/Do Frame", "Solid Color", "1"},
    {"Frame/Solid Left", "1", "1"},
    {"Frame/Solid Right", "2", "2"},
    {"Frame/Solid Top", "3", "3"},
    {"Frame/Solid Bottom", "4", "4"},
    {"Frame/Solid Left Color", "FF0000", "FF0000"},
    {"Frame/Solid Right Color", "00FF00", "00FF00"},
    {"Frame/Solid Top Color", "0000FF", "0000FF"},
    {"Frame/Solid Bottom Color", "808080", "808080"},
    {"Frame/Solid Opacity", "200", "200"},
    {"Watermark/Do Watermark", "Image", "2"},
    {"Watermark/Text", "Hello there", "Hello there"},
    {"Watermark/Font", "Tahoma", "Tahoma"},
    {"Watermark/Font Size", "20", "20"},
    {"Watermark/Font Leading", "3", "3"},
    {"Watermark/Font Color", "Red", "FF0000"},
    {"Watermark/Font Style", "Bold Italic", "3"},
    {"Watermark/Font Effect", "Strikethrough", "2"},
    {"Watermark/Text Antialiasing", "1", "1"},
    {"Watermark/Text Alignment", "Right", "2"},
    {"Watermark/Text Padding", "5", "5"},
    {"Watermark/Text Opacity", "128", "128"},
    {"Watermark/Back Color", "Yellow", "FFFF00"},
    {"Watermark/Back Opacity", "100", "100"},
    {"Watermark/Text Boundary", "Frame", "1"},
    {"Watermark/Text Position", "Middle-Center", "4"},
    {"Watermark/Text X Offset", "7", "7"},
    {"Watermark/Text Y Offset", "8", "8"},
    {"Watermark/Text Rotation", "90", "90"},
    {"Watermark/Text Size", "Fixed", "0"},
    {"Watermark/Text Scale", "50", "50"},
    {"Watermark/Image", "/pictures/mark.png", "/pictures/mark.png"},
    {"Watermark/Image Greyscale", "1", "1"},
    {"Watermark/Image Opacity", "99", "99"},
    {"Watermark/Image Boundary", "Frame", "1"},
    {"Watermark/Image Position", "Top-Left", "0"},
    {"Watermark/Image X Offset", "11", "11"},
    {"Watermark/Image Y Offset", "12", "12"},
    {"Watermark/Image Rotation", "180", "180"},
    {"Watermark/Image Size", "Fixed", "0"},
    {"Watermark/Image Scale", "150", "150"},
    {"Advanced/Filename Mask", "%filename%-small.%ext%", "%filename%-small.%ext%"},
    {"Advanced/File Timestamp", "Custom", "2"},
    {"Advanced/Custom Timestamp", "2024/05/06 07:08", "1714979280"},
    {"Advanced/Out Folders History", "Clean on Exit", "0"},
    {"Advanced/Out Folders Number", "12", "12"},
    {"Advanced/Keep Subfolders", "0", "0"},
    {"Tone Mapping/Operator", "Reinhard 2005", "4"},
    {"Tone Mapping/Exposure", "-1.5", "-1.5"},
    {"Tone Mapping/Fattal Alpha", "0.25", "0.25"},
    {"Tone Mapping/Fattal Attenuation", "0.9", "0.9", true, "0.90"},
    {"Tone Mapping/Fattal Saturation", "1.2", "1.2", true, "1.20"},
    {"Tone Mapping/Black Percentile", "0.5", "0.5"},
    {"Tone Mapping/White Percentile", "99.9", "99.9"},
    {"Tone Mapping/Reinhard Key", "0.36", "0.36"},
    {"Tone Mapping/Reinhard White", "12.5", "12.5", true, "12.50"},
    {"Tone Mapping/Drago Bias", "0.7", "0.7", true, "0.70"},
};

std::pair<std::string, std::string> GroupAndKey(const std::string& name) {
  const size_t slash = name.find('/');
  return {name.substr(0, slash), name.substr(slash + 1)};
}

TEST_F(PreferencesTest, EveryControlRoundTripsThroughOkAndConfigFile) {
  {
    auto window = Open();
    for (const RoundTrip& trip : kRoundTrips) {
      SCOPED_TRACE(trip.control);
      if (auto* control = Find<QWidget>(*window, trip.control)) SetControl(control, trip.value);
    }
    DialogButton(*window, "OK")->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(window->outcome().saved);
  }
  Settings loaded;
  loaded.ConfigPath = settings_.ConfigPath;
  LoadSettings(loaded);
  for (const RoundTrip& trip : kRoundTrips) {
    if (!trip.stored) continue;
    SCOPED_TRACE(trip.control);
    const auto [group, key] = GroupAndKey(trip.control);
    EXPECT_EQ(SettingText(settings_, group, key), trip.stored);
    if (trip.inFile) {
      EXPECT_EQ(SettingText(loaded, group, key), trip.stored);
    }
  }
  auto reopened = Open();
  for (const RoundTrip& trip : kRoundTrips) {
    SCOPED_TRACE(trip.control);
    if (auto* control = Find<QWidget>(*reopened, trip.control)) {
      EXPECT_EQ(ControlText(control), trip.shown ? trip.shown : trip.value);
    }
  }
}

TEST_F(PreferencesTest, TheRoundTripTableCoversEveryControlOfTheWindow) {
  auto window = Open();
  std::set<std::string> covered;
  for (const RoundTrip& trip : kRoundTrips)
    covered.insert(trip.control);
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    const std::string name = widget->objectName().toStdString();
    // Controls are named "Group/Key"; their helpers add ":slider" and the like.
    if (name.find('/') == std::string::npos || name.find(':') != std::string::npos) continue;
    if (name == "Frame/details" || name == "Watermark/text page" || name == "Watermark/image page")
      continue;
    EXPECT_TRUE(covered.count(name)) << name << " is not in the round-trip table";
  }
}

struct RuleCase {
  const char* governor;
  const char* value;
  std::vector<const char*> on;   // enabled or shown after the change
  std::vector<const char*> off;  // disabled or hidden
  bool visibility;               // the rule shows and hides, else it enables
};

const std::vector<const char*> kRotationRows = {"Transform/Image Rotation Type",
                                                "Transform/Image Rotation",
                                                "Transform/Image Rotation Back Color"};
const std::vector<const char*> kResizeRows = {
    "Transform/Image Width", "Transform/Image Height", "Transform/Keep Aspect Ratio",
    "Transform/Image Resize Type", "Transform/Image Resize Algorithm"};
const std::vector<const char*> kRawSizeRows = {"Input/RAW Header Size", "Input/RAW Image Width",
                                               "Input/RAW Image Height"};

const std::vector<const char*> kOperatorPages = {"tone:fattal", "tone:reinhard", "tone:drago"};

const RuleCase kRules[] = {
    {"Transform/Do Image Rotation", "1", kRotationRows, {}, false},
    {"Transform/Do Image Rotation", "0", {}, kRotationRows, false},
    {"Transform/Do Image Resize", "1", kResizeRows, {}, false},
    {"Transform/Do Image Resize", "0", {}, kResizeRows, false},
    {"Adjustment/Do Image Threshold", "1", {"Adjustment/Image Threshold"}, {}, false},
    {"Adjustment/Do Image Threshold", "0", {}, {"Adjustment/Image Threshold"}, false},
    {"Adjustment/Do Image Dither", "1", {"Adjustment/Image Dither Algorithm"}, {}, false},
    {"Adjustment/Do Image Dither", "0", {}, {"Adjustment/Image Dither Algorithm"}, false},
    {"Advanced/File Timestamp", "Custom", {"Advanced/Custom Timestamp"}, {}, false},
    {"Advanced/File Timestamp", "Original", {}, {"Advanced/Custom Timestamp"}, false},
    {"Advanced/File Timestamp", "Current", {}, {"Advanced/Custom Timestamp"}, false},
    {"Input/RAW Load As", "Auto", {}, {"Input/RAW Header Size", "Input/RAW Tone Mapping"}, false},
    {"Input/RAW Load As", "RGB 8-bit", kRawSizeRows, {"Input/RAW Tone Mapping"}, false},
    {"Input/RAW Load As", "RGB 16-bit", kRawSizeRows, {"Input/RAW Tone Mapping"}, false},
    {"Input/RAW Load As",
     "RGB 24-bit",
     {},
     {"Input/RAW Image Width", "Input/RAW Tone Mapping"},
     false},
    {"Input/RAW Load As", "RGB 48-bit (HS)", {"Input/RAW Tone Mapping"}, kRawSizeRows, false},
    {"Input/RAW Load As", "RGB 48-bit", {"Input/RAW Tone Mapping"}, kRawSizeRows, false},
    {"Frame/Do Frame", "Solid Color", {"Frame/details"}, {}, true},
    {"Frame/Do Frame", "None", {}, {"Frame/details"}, true},
    {"Watermark/Do Watermark", "None", {}, {"Watermark/text page", "Watermark/image page"}, true},
    {"Watermark/Do Watermark", "Text", {"Watermark/text page"}, {"Watermark/image page"}, true},
    {"Watermark/Do Watermark", "Image", {"Watermark/image page"}, {"Watermark/text page"}, true},
    {"Watermark/Text Size", "Fixed", {}, {"Watermark/Text Scale"}, true},
    {"Watermark/Image Size", "Fixed", {}, {"Watermark/Image Scale"}, true},
    {"Tone Mapping/Operator", "Fattal", {"tone:fattal"}, {"tone:reinhard", "tone:drago"}, true},
    {"Tone Mapping/Operator", "Reinhard", {"tone:reinhard"}, {"tone:fattal", "tone:drago"}, true},
    {"Tone Mapping/Operator", "Drago", {"tone:drago"}, {"tone:fattal", "tone:reinhard"}, true},
    {"Tone Mapping/Operator", "Classic", {}, kOperatorPages, true},
    {"Tone Mapping/Operator", "Reinhard 2005", {}, kOperatorPages, true},
    {"Tone Mapping/Operator", "None", {}, kOperatorPages, true},
};

TEST_F(PreferencesTest, GoverningControlsEnableAndShowTheirRows) {
  auto window = Open();
  for (const RuleCase& rule : kRules) {
    SCOPED_TRACE(std::string(rule.governor) + " = " + rule.value);
    SetControl(Find<QWidget>(*window, rule.governor), rule.value);
    for (bool expected : {true, false})
      for (const char* name : expected ? rule.on : rule.off) {
        SCOPED_TRACE(name);
        QWidget* target = Find<QWidget>(*window, name);
        if (!target) continue;
        if (rule.visibility) {
          EXPECT_EQ(!target->isHidden(), expected);
        } else {
          EXPECT_EQ(target->isEnabled(), expected);
          EXPECT_EQ(RowLabel(target)->isEnabled(), expected);
        }
      }
  }
}

TEST_F(PreferencesTest, TheScaleRowsShowForTheSecondSizeItem) {
  // The size lists offer only "Fixed"; a second item would show its Scale row.
  auto window = Open();
  for (const char* kind : {"Text", "Image"}) {
    auto* size = Find<QComboBox>(*window, std::string("Watermark/") + kind + " Size");
    auto* scale = Find<QSpinBox>(*window, std::string("Watermark/") + kind + " Scale");
    size->addItem("Proportional");
    size->setCurrentIndex(1);
    EXPECT_FALSE(scale->isHidden()) << kind;
    EXPECT_FALSE(RowLabel(scale)->isHidden()) << kind;
    size->setCurrentIndex(0);
    EXPECT_TRUE(scale->isHidden()) << kind;
    EXPECT_TRUE(RowLabel(scale)->isHidden()) << kind;
  }
}

TEST_F(PreferencesTest, OnlyTheSelectedFormatShowsItsSubPage) {
  settings_.Output.Format = "tiff";
  auto window = Open(3);
  auto* outputs = Find<QComboBox>(*window, "Output/Format");
  for (const std::string& ext : OutputExtensions())
    EXPECT_EQ(Find<QWidget>(*window, "output:" + ext)->isHidden(), ext != "tiff") << ext;
  EXPECT_TRUE(Find<QWidget>(*window, "output:tiff")->isVisible());
  SetControl(outputs, "JPG");
  EXPECT_TRUE(Find<QWidget>(*window, "output:jpg")->isVisible());
  EXPECT_TRUE(Find<QWidget>(*window, "output:tiff")->isHidden());
  // The only input format has no sub-page, so none shows.
  for (const char* format : {"dds", "gif", "ico", "psd", "raw", "tiff"})
    EXPECT_TRUE(Find<QWidget>(*window, std::string("input:") + format)->isHidden()) << format;
}

struct TypedCase {
  const char* field;
  const char* keys;
  bool pressEnter;  // the value is settled when editing ends
  const char* text;
  int value;
  int slider;
};

const TypedCase kTyped[] = {
    {"Output/JPG Quality", "150", false, "100", 100, 100},
    {"Output/JPG Quality", "0", true, "1", 1, 1},
    {"Adjustment/Image Brightness", "-5", false, "-5", -5, 95},
    {"Adjustment/Image Contrast", "-250", false, "-100", -100, 0},
    {"Adjustment/Image Gamma", "1.234", false, "1.23", 123, 123},
    {"Adjustment/Image Gamma", "0", true, "0.01", 1, 1},
    {"Adjustment/Image Gamma", "12", false, "9.99", 999, 999},
    {"Adjustment/Image Gamma", "1.5", true, "1.50", 150, 150},
    {"Advanced/Out Folders Number", "12abc", false, "12", 12, 12},
    {"Tone Mapping/Exposure", "-12", false, "-10.0", -100, -100},
    {"Tone Mapping/Exposure", "1.25", false, "1.3", 13, 13},
    {"Tone Mapping/White Percentile", "50", true, "80.0", 800, 800},
    {"Tone Mapping/Fattal Alpha", "0.257", false, "0.26", 26, 26},
};

TEST_F(PreferencesTest, TypedNumbersAreClampedAndMoveTheirSliders) {
  auto window = Open();
  for (const TypedCase& typed : kTyped) {
    SCOPED_TRACE(std::string(typed.field) + " <- " + typed.keys);
    auto* field = Find<QSpinBox>(*window, typed.field);
    auto* slider = Find<QSlider>(*window, std::string(typed.field) + ":slider");
    TypeInto(field, typed.keys);
    if (typed.pressEnter) QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(field->text().toStdString(), typed.text);
    EXPECT_EQ(field->value(), typed.value);
    EXPECT_EQ(slider->value(), typed.slider);
  }
  EXPECT_TRUE(window->isVisible()) << "Enter in a field closed the window";
}

TEST_F(PreferencesTest, MovingASliderSetsItsField) {
  auto window = Open();
  Find<QSlider>(*window, "Adjustment/Image Brightness:slider")->setValue(150);
  EXPECT_EQ(Find<QSpinBox>(*window, "Adjustment/Image Brightness")->text().toStdString(), "50");
  Find<QSlider>(*window, "Adjustment/Image Gamma:slider")->setValue(250);
  EXPECT_EQ(Find<QSpinBox>(*window, "Adjustment/Image Gamma")->text().toStdString(), "2.50");
  Find<QSlider>(*window, "Watermark/Text Rotation:slider")->setValue(360);
  EXPECT_EQ(Find<QSpinBox>(*window, "Watermark/Text Rotation")->value(), 360);
  // The arrows keep gamma in its range and write it with two decimals.
  auto* gamma = Find<QSpinBox>(*window, "Adjustment/Image Gamma");
  gamma->setValue(999);
  gamma->stepBy(1);
  EXPECT_EQ(gamma->text().toStdString(), "9.99");
}

TEST_F(PreferencesTest, StoredValuesOutsideTheListsShowNoSelection) {
  settings_.Output.PNGBPP = 96;            // png has no 96-bit depth
  settings_.Output.JPGChroma = 9;          // past the last item
  settings_.Output.Format = "xyz";         // no such format
  settings_.Interface.UITheme = "gone";    // not installed
  settings_.Watermark.BackColors = " , ";  // no colour to offer
  settings_.Watermark.BackColor = "123456";
  auto window = Open(3);
  EXPECT_EQ(Find<QComboBox>(*window, "Output/PNG BPP")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>(*window, "Output/JPG Chroma")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>(*window, "Output/Format")->currentIndex(), -1);
  EXPECT_EQ(Find<QComboBox>(*window, "Interface/UI Theme")->currentText().toStdString(),
            "Hand Drawn");
  DialogButton(*window, "OK")->click();
  EXPECT_EQ(settings_.Output.PNGBPP, 0);
  EXPECT_EQ(settings_.Output.JPGChroma, -1);
  // A format list without a selection keeps the format rather than storing nothing.
  EXPECT_EQ(settings_.Output.Format, "xyz");
  EXPECT_EQ(settings_.Interface.UITheme, "handdrawn");
  // Nor does an empty colour list replace the colour.
  EXPECT_EQ(settings_.Watermark.BackColor, "123456");
}

TEST_F(PreferencesTest, ThemesAreListedByDisplayNameWithoutTheNameless) {
  themes_ = {{"zeta", "alpha"}, {"beta", "Gamma"}, {"alpha", "beta"}, {"blank", ""}};
  settings_.Interface.UITheme = "beta";
  {
    auto window = Open(1);
    auto* list = Find<QComboBox>(*window, "Interface/UI Theme");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0).toStdString(), "alpha");
    EXPECT_EQ(list->itemText(1).toStdString(), "beta");
    EXPECT_EQ(list->itemText(2).toStdString(), "Gamma");
    EXPECT_EQ(list->currentText().toStdString(), "Gamma");
    SetControl(list, "alpha");
    DialogButton(*window, "OK")->click();
  }
  EXPECT_EQ(settings_.Interface.UITheme, "zeta");

  themes_.clear();
  auto window = Open(1);
  auto* list = Find<QComboBox>(*window, "Interface/UI Theme");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->itemText(0).toStdString(), "None");
  DialogButton(*window, "OK")->click();
  EXPECT_EQ(settings_.Interface.UITheme, "");
}

struct CorrectionCase {
  const char* name;
  int brightness, contrast;
  const char* gamma;
  bool invert;
  int8_t expected;
};

const CorrectionCase kCorrections[] = {
    {"neutral", 0, 0, "1.00", false, 0},    {"brightness", 10, 0, "1.00", false, 1},
    {"contrast", 0, -10, "1.00", false, 1}, {"gamma", 0, 0, "1.01", false, 1},
    {"invert", 0, 0, "1.00", true, 1},
};

TEST_F(PreferencesTest, OkDerivesColorCorrectionFromTheAdjustments) {
  for (const CorrectionCase& c : kCorrections) {
    SCOPED_TRACE(c.name);
    settings_.Adjustment.DoImageColorCorrection = c.expected ? 0 : 1;
    auto window = Open(5);
    SetControl(Find<QWidget>(*window, "Adjustment/Image Brightness"), std::to_string(c.brightness));
    SetControl(Find<QWidget>(*window, "Adjustment/Image Contrast"), std::to_string(c.contrast));
    SetControl(Find<QWidget>(*window, "Adjustment/Image Gamma"), c.gamma);
    SetControl(Find<QWidget>(*window, "Adjustment/Image Invert"), c.invert ? "1" : "0");
    DialogButton(*window, "OK")->click();
    EXPECT_EQ(settings_.Adjustment.DoImageColorCorrection, c.expected);
  }
}

TEST_F(PreferencesTest, OkStoresTextFieldsAsSingleTrimmedLines) {
  auto window = Open();
  SetControl(Find<QWidget>(*window, "Watermark/Text"), "   Made by\r\n me\t ");
  SetControl(Find<QWidget>(*window, "Watermark/Image"), " /pictures/a b.png\n");
  SetControl(Find<QWidget>(*window, "Advanced/Filename Mask"), "\t%filename%.%ext% ");
  DialogButton(*window, "OK")->click();
  EXPECT_EQ(settings_.Watermark.Text, "Made by me");
  EXPECT_EQ(settings_.Watermark.Image, "/pictures/a b.png");
  EXPECT_EQ(settings_.Advanced.FilenameMask, "%filename%.%ext%");
}

TEST_F(PreferencesTest, NumberEditsTakeDigitsOnly) {
  auto window = Open(6);
  auto* width = Find<QLineEdit>(*window, "Frame/Solid Left");
  width->clear();
  QTest::keyClicks(width, "-12a3");
  EXPECT_EQ(width->text().toStdString(), "123");
}

TEST_F(PreferencesTest, EveryTextShownComesFromTheTextTable) {
  auto window = Open();
  std::vector<QString> shown = {window->windowTitle()};
  for (QLabel* label : window->findChildren<QLabel*>())
    shown.push_back(label->text());
  for (QPushButton* button : window->findChildren<QPushButton*>())
    shown.push_back(button->text());
  for (QComboBox* list : window->findChildren<QComboBox*>())
    for (int i = 0; i < list->count(); ++i)
      shown.push_back(list->itemText(i));
  auto* sections = Find<QTreeWidget>(*window, "sections");
  for (int i = 0; i < sections->topLevelItemCount(); ++i)
    shown.push_back(sections->topLevelItem(i)->text(0));
  for (const QString& text : shown)
    EXPECT_FALSE(text.contains(kNoStringError)) << text.toStdString();
  EXPECT_EQ(window->windowTitle().toStdString(), "Preferences...");
}

// The page header is a bar in the colours of an entry field: white with black text in the
// usual palette, dark with light text in a dark one.
TEST_F(PreferencesTest, TheHeaderTakesTheColoursOfAField) {
  const struct {
    const char* name;
    bool dark;
    QColor bar, text;
  } cases[] = {
      {"light", false, Qt::white, Qt::black},
      {"dark", true, DarkPalette::Make().color(QPalette::Base), Qt::white},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<DarkPalette> dark;
    if (c.dark) dark.emplace();
    auto window = Open();
    auto* header = Find<QLabel>(*window, "header");
    QWidget* panel = header->parentWidget();
    const QImage shown = panel->grab().toImage();
    // Right of the title, inside the sunken edge.
    EXPECT_EQ(shown.pixelColor(panel->width() - 10, panel->height() / 2), c.bar);
    EXPECT_EQ(header->palette().color(header->foregroundRole()), c.text);
    EXPECT_GE(BestContrastShown(header->grab().toImage(), c.bar), kReadableContrast);
  }
}

TEST_F(PreferencesTest, WindowLayoutAndScrollingPages) {
  auto window = Open();
  EXPECT_EQ(window->size(), QSize(600, 350));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(Find<QWidget>(*window, "sections")->geometry(), QRect(10, 10, 120, 295));
  EXPECT_EQ(DialogButton(*window, "Defaults")->geometry(), QRect(10, 315, 80, 25));
  EXPECT_EQ(DialogButton(*window, "OK")->geometry(), QRect(420, 315, 80, 25));
  EXPECT_EQ(DialogButton(*window, "Cancel")->geometry(), QRect(510, 315, 80, 25));
  // The inner height of each scrolling page holds all its rows.
  const std::pair<const char*, int> inner[] = {{"Transform/Do Image Flip Vertical", 375},
                                               {"Adjustment/Image Dither Algorithm", 285},
                                               {"Frame/Solid Opacity", 310},
                                               {"Watermark/Text Scale", 610},
                                               {"Watermark/Image Scale", 310}};
  for (const auto& [lastRow, height] : inner) {
    QWidget* row = Find<QWidget>(*window, lastRow);
    QWidget* page = row->parentWidget();
    EXPECT_EQ(page->size(), QSize(420, height)) << lastRow;
    EXPECT_LE(row->geometry().bottom(), height) << lastRow;
    auto* area = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr) << lastRow;
    EXPECT_EQ(area->verticalScrollBar()->singleStep(), 10);
  }
}

}  // namespace
