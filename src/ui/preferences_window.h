// The preferences window: the settings in ten sections, copied into the record and saved on
// OK, reset on Defaults, left alone on Cancel.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "preference_controls.h"
#include "settings_record.h"
#include "theme_images.h"
#include "themes.h"

class QComboBox;
class QLineEdit;
class TonePreview;

// What became of the record when the window closed.
struct PreferencesOutcome {
  bool saved = false;        // OK or Defaults wrote the record and saved config.ini
  int uiRefreshRequest = 0;  // 0 nothing, 1 the theme changed, 2 only the icon size changed
};

// Opens the window over owner (disabled meanwhile) at section startSection, which it then
// sets to 0, and returns when the window is closed. While one window is open another call
// returns at once with nothing saved. The tone mapping's preview shows previewFile, or a
// built-in sample when it is empty.
PreferencesOutcome RunPreferencesWindow(QWidget* owner, Settings& settings,
                                        const ThemeTable& themes, const ThemeImages& images,
                                        int& startSection, const std::string& previewFile = {});

class PreferencesWindow : public QDialog {
 public:
  // The window filled from settings, showing section startSection (then set to 0); hidden.
  PreferencesWindow(QWidget* owner, Settings& settings, const ThemeTable& themes,
                    const ThemeImages& images, int& startSection,
                    const std::string& previewFile = {});
  ~PreferencesWindow() override;

  const PreferencesOutcome& outcome() const { return outcome_; }
  // Shows page index (0..9) under its title; any other index changes nothing.
  void ShowSection(int index);
  int currentSection() const;
  // True while a window exists.
  static bool IsOpen();

  // How a row edits its setting.
  enum class Kind {
    List,       // item index = value; items are text keys
    Check,      // 0 or 1
    Slider,     // slider and number field, minimum..maximum; the slider shows value + offset
    Gamma,      // slider and a number field in hundredths
    Number,     // digits only, with a list of units (a setting of its own when unitKey is set)
    Color,      // swatch and colour text
    ColorList,  // named colours of the comma list listKey, and "..." to add one
    Text,       // one line
    ImageFile,  // one line and "..." to choose a picture
    Font,       // the fonts of Fonts, and "..." for the font chooser
    Date,       // date and time to the minute
    Language,   // the one language, stored as "en"
    Fixed,      // a single item, storing nothing
    Theme,      // the installed themes, stored by theme name
    Format,     // the input or output formats of the row's group
    Depth,      // "Auto" and the depths of format, stored as the depth
    Decimal,    // a number of the tone mapping with its range and decimals, as a slider and a
                // number field (only the field for a range too wide to slide over)
  };

  struct RowDefinition {
    const char* label;  // text key of group Preferences
    Kind kind;
    const char* group;
    const char* key;
    std::vector<const char*> items = {};  // list items or unit names, as text keys
    int minimum = 0, maximum = 0, offset = 0;
    const char* extra = nullptr;  // unit setting, colour list setting, or depth format
    std::vector<int> data = {};   // item data of a list, when not the index
  };

 private:
  // A control that enables or shows rows and pages while its state holds a condition.
  struct Rule {
    std::string governor;           // "Group/Key" of a list or check box
    std::function<bool(int)> when;  // of the list's item index, or 0/1 of a check box
    bool show;                      // shows the targets, else enables them
    std::vector<std::string> targets;
  };

  void BuildFrame();
  // Makes room for the font where the rows' texts need more than the pixel layout gives.
  void FitToFont();
  QWidget* BuildPage(int section);
  // A page or sub-page of rows; a scrollable area for an inner height above 0.
  QWidget* RowPage(QWidget* parent, QRect place, int innerHeight,
                   const std::vector<RowDefinition>& rows);
  // A sub-page or detail page that rules show, named for them and for tests.
  void AddPart(const std::string& name, QWidget* widget);
  void AddRow(RowPlacer& placer, const RowDefinition& definition);
  QComboBox* AddList(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddSliderRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddNumberRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddColorRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddColorListRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddTextRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddFontRow(RowPlacer& placer, PreferenceRow& row);
  void AddDateRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddDecimalRow(RowPlacer& placer, PreferenceRow& row, const RowDefinition& definition);
  void AddTonePage(QWidget* page);
  // The tone mapping as the page now sets it.
  ToneMappingSettings ShownToneMapping() const;
  void AddFormatSubPages(QWidget* page, bool output);
  void BuildRules();
  void ApplyRules();

  void ChooseColorFor(QLineEdit* text, QWidget* swatch);
  void AddChosenColor(QComboBox* list, const char* listKey);
  void ChooseFont();
  void ChooseWatermarkImage(QLineEdit* field);

  void PressOk();
  void PressDefaults();
  // The theme name and icon size the window shows.
  std::string ChosenTheme() const;
  int ChosenIconSize() const;

  Settings& settings_;
  const ThemeTable& themes_;
  const ThemeImages& images_;
  PreferencesOutcome outcome_;

  QTreeWidget* sections_ = nullptr;
  QWidget* headerPanel_ = nullptr;
  QLabel* header_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPushButton* defaultsButton_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  // Rows and pages that rules enable or show, by "Group/Key" or page name.
  std::map<std::string, PreferenceRow> parts_;
  std::vector<Rule> rules_;
  // Copy the controls into the record, in page order.
  std::vector<std::function<void()>> stores_;
  // Copy the tone mapping's controls into a record, for the preview.
  std::vector<std::function<void(Settings&)>> toneReaders_;
  std::string previewFile_;
  TonePreview* preview_ = nullptr;
};
