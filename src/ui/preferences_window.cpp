// The preferences window: its frame, sections and buttons, the choosers, OK and Defaults.
#include "preferences_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "config_file.h"
#include "desktop_size.h"
#include "message_boxes.h"
#include "palette_colors.h"
#include "preference_values.h"
#include "settings.h"
#include "text_room.h"
#include "text_table.h"
#include "tone_preview.h"
#include "ui_text.h"

namespace {

constexpr int kSectionCount = 10;
const char* const kSectionKeys[kSectionCount] = {"General",   "Interface",   "Input", "Output",
                                                 "Transform", "Adjustment",  "Frame", "Watermark",
                                                 "Advanced",  "Tone Section"};
// The page whose preview starts when it is first shown.
constexpr int kToneSection = 9;

PreferencesWindow* openWindow = nullptr;

// The section title's font: the dialog font of the system it was drawn for when there is one,
// else ours, at 10 points in bold.
QFont HeaderFont(const QFont& base) {
  QFont font = base;
  if (QFontDatabase::hasFamily("MS Shell Dlg")) font.setFamily("MS Shell Dlg");
  font.setPointSize(10);
  font.setBold(true);
  return font;
}

}  // namespace

PreferencesWindow::PreferencesWindow(QWidget* owner, Settings& settings, const ThemeTable& themes,
                                     const ThemeImages& images, int& startSection,
                                     const std::string& previewFile)
    : QDialog(owner),
      settings_(settings),
      themes_(themes),
      images_(images),
      previewFile_(previewFile) {
  openWindow = this;
  setWindowTitle(Text("Preferences", "Title"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::CustomizeWindowHint);
  BuildFrame();
  for (int section = 0; section < kSectionCount; ++section)
    pages_->addWidget(BuildPage(section));
  FitToFont();
  BuildRules();
  ApplyRules();
  ShowSection(startSection >= 0 && startSection < kSectionCount ? startSection : 0);
  startSection = 0;
  sections_->setFocus();
}

void PreferencesWindow::FitToFont() {
  // The row labels are those that end where the controls begin.
  int widest = 0;
  for (const QLabel* label : pages_->findChildren<QLabel*>())
    if (label->x() == 10 && label->width() == 160)
      widest = std::max(widest, WidestText(label->font(), {label->text()}));
  // A few pixels apart from the controls, as the shorter labels are.
  const TextRoom room{ExtraLineHeight(font()), std::max(0, widest + 6 - 160)};
  for (int page = 0; page < pages_->count(); ++page)
    GrowRowPage(pages_->widget(page), room);

  // The frame: the pages, the header above them and the buttons below grow with the rows.
  const int dx = room.extraWidth, g = room.extraHeight, pagesGrowth = 8 * g;
  setFixedSize(600 + dx, 350 + pagesGrowth + 2 * g);
  sections_->setGeometry(10, 10, 120, 295 + pagesGrowth + g);
  headerPanel_->setGeometry(140, 10, 450 + dx, 30 + g);
  header_->setGeometry(10, 7, 330 + dx, 20 + g);
  pages_->setGeometry(140, 50 + g, 450 + dx, 255 + pagesGrowth);
  const int buttonTop = 315 + pagesGrowth + g;
  const int buttonWidth = std::max(
      80, WidestText(font(), {defaultsButton_->text(), okButton_->text(), cancelButton_->text()}) +
              kButtonMargin);
  defaultsButton_->setGeometry(10, buttonTop, buttonWidth, 25 + g);
  cancelButton_->setGeometry(width() - 10 - buttonWidth, buttonTop, buttonWidth, 25 + g);
  okButton_->setGeometry(cancelButton_->x() - 10 - buttonWidth, buttonTop, buttonWidth, 25 + g);
}

PreferencesWindow::~PreferencesWindow() {
  if (openWindow == this) openWindow = nullptr;
}

bool PreferencesWindow::IsOpen() {
  return openWindow != nullptr;
}

void PreferencesWindow::BuildFrame() {
  sections_ = new QTreeWidget(this);
  sections_->setObjectName("sections");
  sections_->setHeaderHidden(true);
  sections_->setRootIsDecorated(false);
  sections_->setColumnCount(1);
  for (const char* key : kSectionKeys)
    sections_->addTopLevelItem(new QTreeWidgetItem({Text(GetText("Preferences", key))}));
  // The selection stays as plain to see when the list loses the focus.
  QPalette palette = sections_->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  sections_->setPalette(palette);
  connect(sections_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ShowSection(sections_->indexOfTopLevelItem(item)); });

  auto* headerPanel = new QFrame(this);
  headerPanel_ = headerPanel;
  headerPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  headerPanel->setLineWidth(1);
  const QPalette bar = HeaderPalette(this->palette());
  headerPanel->setPalette(bar);
  headerPanel->setAutoFillBackground(true);
  header_ = new QLabel(headerPanel);
  header_->setObjectName("header");
  header_->setPalette(bar);
  header_->setFont(HeaderFont(font()));

  pages_ = new QStackedWidget(this);

  auto makeButton = [this](const char* key) {
    auto* button = new QPushButton(Text(GetText("Dialog", key)), this);
    // Enter confirms what is typed in a field; it does not close the window.
    button->setAutoDefault(false);
    return button;
  };
  defaultsButton_ = makeButton("Defaults");
  okButton_ = makeButton("OK");
  cancelButton_ = makeButton("Cancel");
  connect(defaultsButton_, &QPushButton::clicked, this, [this] { PressDefaults(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { PressOk(); });
  // Escape and the close box reject the dialog as Cancel does.
  connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });
}

void PreferencesWindow::ShowSection(int index) {
  if (index < 0 || index >= kSectionCount) return;
  header_->setText(Text(GetText("Preferences", kSectionKeys[index])));
  pages_->setCurrentIndex(index);
  if (index == kToneSection) preview_->Begin();
  QTreeWidgetItem* item = sections_->topLevelItem(index);
  if (sections_->currentItem() != item) sections_->setCurrentItem(item);
}

int PreferencesWindow::currentSection() const {
  return pages_->currentIndex();
}

void PreferencesWindow::ChooseColorFor(QLineEdit* text, QWidget* swatch) {
  const Color preset = ParseHexColor(text->text().toStdString());
  const QColor chosen =
      QColorDialog::getColor(ToQColor(preset), this, QString(), QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid() || FromQColor(chosen) == preset) return;
  text->setText(Text(ColorToHex(FromQColor(chosen))));
  static_cast<QPushButton*>(swatch)->setIcon(ColorPatch(chosen, QSize(34, 12)));
}

void PreferencesWindow::AddChosenColor(QComboBox* list, const char* listKey) {
  const QColor preset =
      list->currentIndex() >= 0 ? list->currentData().value<QColor>() : QColor(Qt::black);
  const QColor chosen =
      QColorDialog::getColor(preset, this, QString(), QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return;
  const Color color = FromQColor(chosen);
  std::string& colors = std::string(listKey) == "Back Colors" ? settings_.Watermark.BackColors
                                                              : settings_.Watermark.FontColors;
  bool listed = false;
  for (const std::string& entry : SplitCommaList(colors))
    listed = listed || ParseHexColor(entry) == color;
  if (!listed) {
    // The list keeps what was added even when the window is then cancelled.
    AddColorItem(list, color, ColorLabel(ColorToHex(color)));
    colors += (SplitCommaList(colors).empty() ? "" : ",") + ColorToHex(color);
  }
  list->setCurrentIndex(FindColorItem(list, color));
}

void PreferencesWindow::ChooseFont() {
  auto* list = static_cast<QComboBox*>(parts_.at("Watermark/Font").control);
  auto* size = static_cast<QLineEdit*>(parts_.at("Watermark/Font Size").control);
  auto* style = static_cast<QComboBox*>(parts_.at("Watermark/Font Style").control);
  QFont preset(list->currentText());
  const int points = ReadDecimal(size->text().toStdString());
  if (points > 0) preset.setPointSize(points);
  bool chose = false;
  const QFont chosen =
      QFontDialog::getFont(&chose, preset, this, QString(), QFontDialog::DontUseNativeDialog);
  if (!chose) return;
  std::string name = chosen.family().toStdString();
  name.erase(std::remove(name.begin(), name.end(), ','), name.end());
  if (name.empty()) return;
  const std::vector<std::string> fonts = SplitCommaList(settings_.Watermark.Fonts);
  if (std::find(fonts.begin(), fonts.end(), name) == fonts.end()) {
    // Kept even when the window is then cancelled.
    list->addItem(Text(name));
    settings_.Watermark.Fonts += (fonts.empty() ? "" : ",") + name;
  }
  list->setCurrentIndex(list->findText(Text(name), Qt::MatchExactly | Qt::MatchCaseSensitive));
  if (chosen.pointSize() > 0) size->setText(QString::number(chosen.pointSize()));
  const int flags = (chosen.bold() ? 256 : 0) | (chosen.italic() ? 512 : 0);
  const int item = style->findData(flags);
  if (item >= 0) style->setCurrentIndex(item);
}

void PreferencesWindow::ChooseWatermarkImage(QLineEdit* field) {
  const QString path =
      QFileDialog::getOpenFileName(this, Text("Dialog", "Select Watermark Image"), field->text(),
                                   Text(JoinFileFilters(WatermarkImageFilters())));
  if (!path.isEmpty()) field->setText(path);
}

std::string PreferencesWindow::ChosenTheme() const {
  auto* list = static_cast<QComboBox*>(parts_.at("Interface/UI Theme").control);
  if (list->currentIndex() < 0) return settings_.Interface.UITheme;
  return list->currentData().toString().toStdString();
}

int PreferencesWindow::ChosenIconSize() const {
  return static_cast<QComboBox*>(parts_.at("Interface/UI Size").control)->currentIndex();
}

void PreferencesWindow::PressOk() {
  const std::string theme = ChosenTheme();
  const int iconSize = ChosenIconSize();
  outcome_.uiRefreshRequest =
      UiRefreshFor(iconSize, theme, settings_.Interface.UISize, settings_.Interface.UITheme);
  settings_.Interface.UITheme = theme;
  for (const auto& store : stores_)
    store();
  settings_.Adjustment.DoImageColorCorrection = WantsColorCorrection(settings_.Adjustment);
  SaveSettings(settings_);
  outcome_.saved = true;
  accept();
}

void PreferencesWindow::PressDefaults() {
  if (!AskQuestion(GetText("Msg", "Reset to Defaults"), GetText("Msg", "Ask reset to defaults")))
    return;
  const std::string theme = ChosenTheme();
  const int iconSize = ChosenIconSize();
  ResetSettings(settings_, false, PrimaryDesktopSize());
  outcome_.uiRefreshRequest =
      UiRefreshFor(iconSize, theme, settings_.Interface.UISize, settings_.Interface.UITheme);
  SaveSettings(settings_);
  outcome_.saved = true;
  accept();
}

PreferencesOutcome RunPreferencesWindow(QWidget* owner, Settings& settings,
                                        const ThemeTable& themes, const ThemeImages& images,
                                        int& startSection, const std::string& previewFile) {
  if (PreferencesWindow::IsOpen()) return {};
  PreferencesWindow window(owner, settings, themes, images, startSection, previewFile);
  window.setWindowModality(Qt::ApplicationModal);
  // Centred on the owner, never past the top or left edge of the screens.
  QRect area = owner ? owner->geometry() : QRect();
  if (!owner && QGuiApplication::primaryScreen())
    area = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint corner = area.center() - QPoint(window.width() / 2, window.height() / 2);
  window.move(std::max(0, corner.x()), std::max(0, corner.y()));
  window.exec();
  if (owner) owner->activateWindow();
  return window.outcome();
}
