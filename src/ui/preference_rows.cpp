// The rows of the preferences window: each control filled from its setting when the window
// opens, and a store that copies it back on OK.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <limits>

#include "formats.h"
#include "identity.h"
#include "preference_values.h"
#include "preferences_window.h"
#include "settings_table.h"
#include "text_table.h"
#include "tone_parameters.h"
#include "ui_text.h"
#include "unicode.h"

namespace {

QString KeyText(const char* key) {
  return Text(GetText("Preferences", key));
}

FieldPtr Field(Settings& settings, const char* group, const char* key) {
  return FindSetting(group, key)->field(settings);
}

int32_t NumberOf(Settings& settings, const char* group, const char* key) {
  const FieldPtr field = Field(settings, group, key);
  if (auto* byte = std::get_if<int8_t*>(&field)) return **byte;
  if (auto* number = std::get_if<int32_t*>(&field)) return **number;
  return 0;
}

void SetNumber(Settings& settings, const char* group, const char* key, int32_t value) {
  const FieldPtr field = Field(settings, group, key);
  if (auto* byte = std::get_if<int8_t*>(&field))
    **byte = static_cast<int8_t>(std::clamp<int32_t>(value, -128, 127));
  else if (auto* number = std::get_if<int32_t*>(&field))
    **number = value;
}

std::string& TextOf(Settings& settings, const char* group, const char* key) {
  return *std::get<std::string*>(Field(settings, group, key));
}

// The index of value among count items, or -1 (no selection) when it is not one of them.
int ItemIndex(int32_t value, int count) {
  return value >= 0 && value < count ? value : -1;
}

}  // namespace

void PreferencesWindow::AddRow(RowPlacer& placer, const RowDefinition& definition) {
  PreferenceRow row = placer.Begin(definition.label);
  switch (definition.kind) {
    case Kind::Check: {
      auto* box = placer.Place(row, new QCheckBox, 170, 240, 20);
      box->setChecked(NumberOf(settings_, definition.group, definition.key) != 0);
      stores_.push_back([this, box, definition] {
        SetNumber(settings_, definition.group, definition.key, box->isChecked());
      });
      break;
    }
    case Kind::Slider:
    case Kind::Gamma:
      AddSliderRow(placer, row, definition);
      break;
    case Kind::Number:
      AddNumberRow(placer, row, definition);
      break;
    case Kind::Color:
      AddColorRow(placer, row, definition);
      break;
    case Kind::ColorList:
      AddColorListRow(placer, row, definition);
      break;
    case Kind::Text:
    case Kind::ImageFile:
      AddTextRow(placer, row, definition);
      break;
    case Kind::Font:
      AddFontRow(placer, row);
      break;
    case Kind::Date:
      AddDateRow(placer, row, definition);
      break;
    case Kind::Decimal:
      AddDecimalRow(placer, row, definition);
      break;
    default:
      AddList(placer, row, definition);
      break;
  }
  const std::string name = std::string(definition.group) + "/" + definition.key;
  row.control->setObjectName(Text(name));
  parts_[name] = row;
}

QComboBox* PreferencesWindow::AddList(RowPlacer& placer, PreferenceRow& row,
                                      const RowDefinition& definition) {
  auto* list = placer.Place(row, new QComboBox, 170, 240, 21);
  int selected = 0;
  switch (definition.kind) {
    case Kind::Language:
      // The one language there is, named in its own words.
      list->addItem("English");
      stores_.push_back([this] { settings_.General.Language = "en"; });
      break;
    case Kind::Fixed:
      list->addItem(KeyText(definition.items.front()));
      break;
    case Kind::Theme: {
      const auto listed = ListedThemes(themes_);
      for (const auto& [name, display] : listed)
        list->addItem(Text(display), Text(name));
      if (listed.empty()) list->addItem(KeyText("None"), QString());
      selected = std::max(0, list->findData(Text(settings_.Interface.UITheme)));
      // OK compares the choice with the stored theme first, so nothing is stored here.
      break;
    }
    case Kind::Format: {
      const bool output = std::string(definition.group) == "Output";
      const std::vector<std::string>& formats = output ? OutputExtensions() : InputExtensions();
      std::string& setting = output ? settings_.Output.Format : settings_.Input.Format;
      for (size_t i = 0; i < formats.size(); ++i)
        list->addItem(images_.MenuIcon("New"), Text(AsciiUpper(formats[i])), static_cast<int>(i));
      const auto found = std::find(formats.begin(), formats.end(), setting);
      selected = found == formats.end() ? -1 : static_cast<int>(found - formats.begin());
      stores_.push_back([list, &formats, &setting] {
        // Without a selection the format stays what it was.
        const int entry = list->currentIndex() < 0 ? -1 : list->currentData().toInt();
        if (entry >= 0 && entry < static_cast<int>(formats.size())) setting = formats[entry];
      });
      break;
    }
    case Kind::Depth: {
      list->addItem(KeyText("Auto"));
      for (int depth : AllowedDepths(definition.extra))
        list->addItem(QString::number(depth));
      const int32_t depth = NumberOf(settings_, definition.group, definition.key);
      selected = depth == 0 ? 0 : list->findText(QString::number(depth), Qt::MatchExactly);
      stores_.push_back([this, list, definition] {
        const int item = list->currentIndex();
        SetNumber(settings_, definition.group, definition.key,
                  item <= 0 ? 0 : ReadDecimal(list->currentText().toStdString()));
      });
      break;
    }
    default: {
      for (size_t i = 0; i < definition.items.size(); ++i)
        list->addItem(KeyText(definition.items[i]),
                      i < definition.data.size() ? definition.data[i] : int(i));
      selected = ItemIndex(NumberOf(settings_, definition.group, definition.key), list->count());
      auto read = [list, definition](Settings& settings) {
        SetNumber(settings, definition.group, definition.key, list->currentIndex());
      };
      stores_.push_back([this, read] { read(settings_); });
      if (std::string(definition.group) == "Tone Mapping") toneReaders_.push_back(read);
      break;
    }
  }
  list->setCurrentIndex(selected);
  return list;
}

void PreferencesWindow::AddSliderRow(RowPlacer& placer, PreferenceRow& row,
                                     const RowDefinition& definition) {
  const bool gamma = definition.kind == Kind::Gamma;
  auto* slider = placer.Place(row, new QSlider(Qt::Horizontal), 170, 170, 20);
  auto* field = placer.Place(
      row, new NumberField(definition.minimum, definition.maximum, gamma ? 2 : 0, nullptr), 340, 70,
      20);
  row.control = field;
  slider->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":slider"));
  const int offset = definition.offset;
  slider->setRange(definition.minimum + offset, definition.maximum + offset);
  if (gamma)
    field->setValue(static_cast<int>(std::lround(settings_.Adjustment.ImageGamma * 100.0)));
  else
    field->setValue(NumberOf(settings_, definition.group, definition.key));
  slider->setValue(field->value() + offset);
  connect(slider, &QSlider::valueChanged, field,
          [field, offset](int value) { field->setValue(value - offset); });
  connect(field, &QSpinBox::valueChanged, slider,
          [slider, offset](int value) { slider->setValue(value + offset); });
  if (gamma)
    stores_.push_back([this, field] { settings_.Adjustment.ImageGamma = field->value() / 100.0f; });
  else
    stores_.push_back([this, field, definition] {
      SetNumber(settings_, definition.group, definition.key, field->value());
    });
}

void PreferencesWindow::AddNumberRow(RowPlacer& placer, PreferenceRow& row,
                                     const RowDefinition& definition) {
  auto* edit = placer.Place(row, new QLineEdit, 170, 160, 20);
  // Digits only, as many as an int32 can take.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), edit));
  edit->setText(QString::number(NumberOf(settings_, definition.group, definition.key)));
  stores_.push_back([this, edit, definition] {
    SetNumber(settings_, definition.group, definition.key, ReadDecimal(edit->text().toStdString()));
  });
  auto* units = placer.Place(row, new QComboBox, 340, 70, 21);
  for (const char* unit : definition.items)
    units->addItem(KeyText(unit));
  if (definition.extra) {
    units->setObjectName(Text(std::string(definition.group) + "/" + definition.extra));
    units->setCurrentIndex(
        ItemIndex(NumberOf(settings_, definition.group, definition.extra), units->count()));
    stores_.push_back([this, units, definition] {
      SetNumber(settings_, definition.group, definition.extra, units->currentIndex());
    });
  } else {
    units->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":unit"));
  }
  row.control = edit;
}

void PreferencesWindow::AddColorRow(RowPlacer& placer, PreferenceRow& row,
                                    const RowDefinition& definition) {
  auto* swatch = placer.Place(row, new QPushButton, 170, 44, 22);
  auto* text = placer.Place(row, new QLineEdit, 220, 190, 20);
  row.control = text;
  swatch->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":swatch"));
  swatch->setIconSize(QSize(34, 12));
  text->setReadOnly(true);
  text->setText(Text(TextOf(settings_, definition.group, definition.key)));
  swatch->setIcon(ColorPatch(ToQColor(ParseHexColor(text->text().toStdString())), QSize(34, 12)));
  connect(swatch, &QPushButton::clicked, this,
          [this, text, swatch] { ChooseColorFor(text, swatch); });
  stores_.push_back([this, text, definition] {
    TextOf(settings_, definition.group, definition.key) =
        ColorToHex(ParseHexColor(text->text().toStdString()));
  });
}

void PreferencesWindow::AddColorListRow(RowPlacer& placer, PreferenceRow& row,
                                        const RowDefinition& definition) {
  auto* list = placer.Place(row, new QComboBox, 170, 214, 21);
  auto* more = placer.Place(row, new QPushButton("..."), 389, 22, 22);
  row.control = list;
  more->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":choose"));
  for (const std::string& entry :
       SplitCommaList(TextOf(settings_, definition.group, definition.extra)))
    AddColorItem(list, ParseHexColor(entry), ColorLabel(entry));
  list->setCurrentIndex(list->count() ? 0 : -1);
  const int current =
      FindColorItem(list, ParseHexColor(TextOf(settings_, definition.group, definition.key)));
  if (current >= 0) list->setCurrentIndex(current);
  connect(more, &QPushButton::clicked, this,
          [this, list, definition] { AddChosenColor(list, definition.extra); });
  stores_.push_back([this, list, definition] {
    // An empty colour list keeps the colour there is.
    if (list->currentIndex() >= 0)
      TextOf(settings_, definition.group, definition.key) =
          ColorToHex(FromQColor(list->currentData().value<QColor>()));
  });
}

void PreferencesWindow::AddTextRow(RowPlacer& placer, PreferenceRow& row,
                                   const RowDefinition& definition) {
  const bool file = definition.kind == Kind::ImageFile;
  auto* edit = placer.Place(row, new QLineEdit, 170, file ? 214 : 240, 20);
  edit->setText(Text(TextOf(settings_, definition.group, definition.key)));
  if (file) {
    auto* more = placer.Place(row, new QPushButton("..."), 389, 22, 22);
    more->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":choose"));
    connect(more, &QPushButton::clicked, this, [this, edit] { ChooseWatermarkImage(edit); });
  }
  row.control = edit;
  stores_.push_back([this, edit, definition] {
    TextOf(settings_, definition.group, definition.key) = SanitizeLine(edit->text().toStdString());
  });
}

void PreferencesWindow::AddFontRow(RowPlacer& placer, PreferenceRow& row) {
  auto* list = placer.Place(row, new QComboBox, 170, 214, 21);
  auto* more = placer.Place(row, new QPushButton("..."), 389, 22, 22);
  more->setObjectName("Watermark/Font:choose");
  WatermarkSettings& watermark = settings_.Watermark;
  if (SplitCommaList(watermark.Fonts).empty()) watermark.Fonts = watermark.Font;
  for (const std::string& font : SplitCommaList(watermark.Fonts))
    list->addItem(Text(font));
  list->setCurrentIndex(list->count() ? 0 : -1);
  const int current =
      list->findText(Text(watermark.Font), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (current >= 0) list->setCurrentIndex(current);
  connect(more, &QPushButton::clicked, this, [this] { ChooseFont(); });
  stores_.push_back([this, list] {
    if (list->currentIndex() >= 0) settings_.Watermark.Font = list->currentText().toStdString();
  });
}

void PreferencesWindow::AddDateRow(RowPlacer& placer, PreferenceRow& row,
                                   const RowDefinition& definition) {
  auto* edit = placer.Place(row, new QDateTimeEdit, 170, 240, 21);
  // Dates are local wall-clock times counted as if they were UTC, and must fit an int32.
  edit->setTimeSpec(Qt::UTC);
  edit->setDisplayFormat("yyyy/MM/dd HH:mm");
  edit->setDateTimeRange(
      QDateTime::fromSecsSinceEpoch(std::numeric_limits<int32_t>::min(), Qt::UTC),
      QDateTime::fromSecsSinceEpoch(std::numeric_limits<int32_t>::max(), Qt::UTC));
  edit->setDateTime(QDateTime::fromSecsSinceEpoch(
      NumberOf(settings_, definition.group, definition.key), Qt::UTC));
  stores_.push_back([this, edit, definition] {
    SetNumber(settings_, definition.group, definition.key,
              static_cast<int32_t>(edit->dateTime().toSecsSinceEpoch()));
  });
}

void PreferencesWindow::AddDecimalRow(RowPlacer& placer, PreferenceRow& row,
                                      const RowDefinition& definition) {
  const ToneParameter* parameter = nullptr;
  for (const ToneParameter& candidate : ToneParameters())
    if (std::string(candidate.key) == definition.key) parameter = &candidate;
  const float unit = std::pow(10.0F, static_cast<float>(parameter->decimals));
  const auto units = [unit](float value) {
    return static_cast<int>(std::lround(static_cast<double>(value) * unit));
  };
  const int minimum = units(parameter->minimum), maximum = units(parameter->maximum);
  // A range of more than a few thousand steps is typed, not slid over.
  const bool slides = maximum - minimum <= 10000;
  auto* slider = slides ? placer.Place(row, new QSlider(Qt::Horizontal), 170, 170, 20) : nullptr;
  auto* field = placer.Place(row, new NumberField(minimum, maximum, parameter->decimals, nullptr),
                             slides ? 340 : 170, slides ? 70 : 100, 20);
  row.control = field;
  const float stored = settings_.ToneMapping.*(parameter->field);
  field->setValue(std::isfinite(stored)
                      ? units(std::clamp(stored, parameter->minimum, parameter->maximum))
                      : minimum);
  if (slider) {
    slider->setObjectName(Text(std::string(definition.group) + "/" + definition.key + ":slider"));
    slider->setRange(minimum, maximum);
    slider->setValue(field->value());
    connect(slider, &QSlider::valueChanged, field, [field](int value) { field->setValue(value); });
    connect(field, &QSpinBox::valueChanged, slider,
            [slider](int value) { slider->setValue(value); });
  }
  // A value the field cannot show exactly (more decimals, or out of its range) stays as it
  // is stored unless the field is changed.
  const int shown = field->value();
  auto read = [field, shown, unit, member = parameter->field](Settings& settings) {
    if (field->value() != shown)
      settings.ToneMapping.*member = static_cast<float>(field->value()) / unit;
  };
  stores_.push_back([this, read] { read(settings_); });
  toneReaders_.push_back(read);
}
