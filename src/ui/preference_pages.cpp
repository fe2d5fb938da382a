// The ten pages of the preferences window as tables of rows, and the rules by which some
// controls enable or show others.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <set>

#include "identity.h"
#include "preferences_window.h"
#include "settings_table.h"
#include "text_table.h"
#include "tone_preview.h"
#include "ui_text.h"
#include "unicode.h"

namespace {

using K = PreferencesWindow::Kind;
using Row = PreferencesWindow::RowDefinition;

const std::vector<const char*> kFrameChoices = {"All Frames", "First Frame", "Middle Frame",
                                                "Last Frame", "Random Frame"};
const std::vector<const char*> kPositions = {"Top-Left",    "Top-Center",    "Top-Right",
                                             "Middle-Left", "Middle-Center", "Middle-Right",
                                             "Bottom-Left", "Bottom-Center", "Bottom-Right"};
const std::vector<const char*> kPixels = {"Pixels"};

const std::vector<Row>& GeneralRows() {
  static const std::vector<Row> rows = {
      {"Language", K::Language, "General", "Language"},
      {"Check For Updates",
       K::List,
       "General",
       "Update Range",
       {"Every day", "Every week", "Every month", "Every 3 months", "Every 6 months", "Never"}},
      {"Save window position", K::Check, "General", "Save Window Position"},
  };
  return rows;
}

const std::vector<Row>& InterfaceRows() {
  static const std::vector<Row> rows = {
      {"UI Theme", K::Theme, "Interface", "UI Theme"},
      {"UI Size",
       K::List,
       "Interface",
       "UI Size",
       {"Small", "Medium", "Large", "Extra Large", "Huge"}},
  };
  return rows;
}

const std::vector<Row>& TransformRows() {
  static const std::vector<Row> rows = {
      {"Image Rotation", K::Check, "Transform", "Do Image Rotation"},
      {"Rotation Type",
       K::List,
       "Transform",
       "Image Rotation Type",
       {"Simple Rotation", "Advanced Rotation"}},
      {"Rotation Angle", K::Slider, "Transform", "Image Rotation", {}, 0, 360},
      {"Background Color", K::Color, "Transform", "Image Rotation Back Color"},
      {"Image Resize", K::Check, "Transform", "Do Image Resize"},
      {"Image Width",
       K::Number,
       "Transform",
       "Image Width",
       {"Pixels", "Percent"},
       0,
       0,
       0,
       "Image Width Unit"},
      {"Image Height",
       K::Number,
       "Transform",
       "Image Height",
       {"Pixels", "Percent"},
       0,
       0,
       0,
       "Image Height Unit"},
      {"Keep Aspect Ratio", K::Check, "Transform", "Keep Aspect Ratio"},
      {"Resize Type", K::List, "Transform", "Image Resize Type", {"All Images", "Large Images"}},
      {"Resize Algorithm",
       K::List,
       "Transform",
       "Image Resize Algorithm",
       {"Box", "Bilinear", "Bspline", "Bicubic", "Catmullrom", "Lanczos"}},
      {"Image Flip Horizontal", K::Check, "Transform", "Do Image Flip Horizontal"},
      {"Image Flip Vertical", K::Check, "Transform", "Do Image Flip Vertical"},
  };
  return rows;
}

const std::vector<Row>& AdjustmentRows() {
  static const std::vector<Row> rows = {
      {"Image Brightness", K::Slider, "Adjustment", "Image Brightness", {}, -100, 100, 100},
      {"Image Contrast", K::Slider, "Adjustment", "Image Contrast", {}, -100, 100, 100},
      {"Image Gamma", K::Gamma, "Adjustment", "Image Gamma", {}, 1, 999},
      {"Image Invert", K::Check, "Adjustment", "Image Invert"},
      {"Image Greyscale", K::Check, "Adjustment", "Do Image Greyscale"},
      {"Image Threshold", K::Check, "Adjustment", "Do Image Threshold"},
      {"Threshold Level", K::Slider, "Adjustment", "Image Threshold", {}, 0, 255},
      {"Image Dither", K::Check, "Adjustment", "Do Image Dither"},
      {"Dither Algorithm",
       K::List,
       "Adjustment",
       "Image Dither Algorithm",
       {"FS", "Bayer4", "Bayer8", "Bayer16", "Cluster6", "Cluster8", "Cluster16"}},
  };
  return rows;
}

const std::vector<Row>& FrameDetailRows() {
  static const std::vector<Row> rows = {
      {"Left", K::Number, "Frame", "Solid Left", kPixels},
      {"Right", K::Number, "Frame", "Solid Right", kPixels},
      {"Top", K::Number, "Frame", "Solid Top", kPixels},
      {"Bottom", K::Number, "Frame", "Solid Bottom", kPixels},
      {"Left Color", K::Color, "Frame", "Solid Left Color"},
      {"Right Color", K::Color, "Frame", "Solid Right Color"},
      {"Top Color", K::Color, "Frame", "Solid Top Color"},
      {"Bottom Color", K::Color, "Frame", "Solid Bottom Color"},
      {"Opacity", K::Slider, "Frame", "Solid Opacity", {}, 1, 255},
  };
  return rows;
}

const std::vector<Row>& TextWatermarkRows() {
  static const std::vector<Row> rows = {
      {"Text", K::Text, "Watermark", "Text"},
      {"Font", K::Font, "Watermark", "Font"},
      {"Font Size", K::Number, "Watermark", "Font Size", {"Points"}},
      {"Font Leading", K::Number, "Watermark", "Font Leading", kPixels},
      {"Font Color", K::ColorList, "Watermark", "Font Color", {}, 0, 0, 0, "Font Colors"},
      {"Font Style",
       K::List,
       "Watermark",
       "Font Style",
       {"Regular", "Bold", "Italic", "Bold Italic"},
       0,
       0,
       0,
       nullptr,
       {0, 256, 512, 768}},
      {"Font Effect",
       K::List,
       "Watermark",
       "Font Effect",
       {"None", "Underline", "Strikeout"},
       0,
       0,
       0,
       nullptr,
       {0, 4, 8}},
      {"Antialiasing", K::Check, "Watermark", "Text Antialiasing"},
      {"Text Alignment",
       K::List,
       "Watermark",
       "Text Alignment",
       {"Align Left", "Align Center", "Align Right"}},
      {"Text Padding", K::Number, "Watermark", "Text Padding", kPixels},
      {"Text Opacity", K::Slider, "Watermark", "Text Opacity", {}, 1, 255},
      {"Background Color", K::ColorList, "Watermark", "Back Color", {}, 0, 0, 0, "Back Colors"},
      {"Background Opacity", K::Slider, "Watermark", "Back Opacity", {}, 1, 255},
      {"Boundary", K::List, "Watermark", "Text Boundary", {"Bound Image", "Bound Frame"}},
      {"Position", K::List, "Watermark", "Text Position", kPositions},
      {"X-Offset", K::Number, "Watermark", "Text X Offset", kPixels},
      {"Y-Offset", K::Number, "Watermark", "Text Y Offset", kPixels},
      {"Rotation Angle", K::Slider, "Watermark", "Text Rotation", {}, 0, 360},
      {"Size", K::List, "Watermark", "Text Size", {"Fixed"}},
      {"Scale", K::Slider, "Watermark", "Text Scale", {}, 1, 200},
  };
  return rows;
}

const std::vector<Row>& ImageWatermarkRows() {
  static const std::vector<Row> rows = {
      {"Image", K::ImageFile, "Watermark", "Image"},
      {"Image Greyscale", K::Check, "Watermark", "Image Greyscale"},
      {"Opacity", K::Slider, "Watermark", "Image Opacity", {}, 1, 255},
      {"Boundary", K::List, "Watermark", "Image Boundary", {"Bound Image", "Bound Frame"}},
      {"Position", K::List, "Watermark", "Image Position", kPositions},
      {"X-Offset", K::Number, "Watermark", "Image X Offset", kPixels},
      {"Y-Offset", K::Number, "Watermark", "Image Y Offset", kPixels},
      {"Rotation Angle", K::Slider, "Watermark", "Image Rotation", {}, 0, 360},
      {"Size", K::List, "Watermark", "Image Size", {"Fixed"}},
      {"Scale", K::Slider, "Watermark", "Image Scale", {}, 1, 200},
  };
  return rows;
}

const std::vector<Row>& AdvancedRows() {
  static const std::vector<Row> rows = {
      {"Filename Mask", K::Text, "Advanced", "Filename Mask"},
      {"File Timestamp", K::List, "Advanced", "File Timestamp", {"Current", "Original", "Custom"}},
      {"Custom Timestamp", K::Date, "Advanced", "Custom Timestamp"},
      {"Out Folders History",
       K::List,
       "Advanced",
       "Out Folders History",
       {"Clean On Exit", "Keep Folders"}},
      {"Out Folders Number", K::Slider, "Advanced", "Out Folders Number", {}, 1, 50},
      {"Keep Subfolders", K::Check, "Advanced", "Keep Subfolders"},
  };
  return rows;
}

// In the order of the operators' setting values.
const std::vector<Row>& ToneRows() {
  static const std::vector<Row> rows = {
      {"Operator",
       K::List,
       "Tone Mapping",
       "Operator",
       {"Classic", "Fattal", "Reinhard", "Drago", "Reinhard 2005", "None"}},
      {"Exposure", K::Decimal, "Tone Mapping", "Exposure"},
  };
  return rows;
}

const std::vector<Row>& FattalRows() {
  static const std::vector<Row> rows = {
      {"Alpha", K::Decimal, "Tone Mapping", "Fattal Alpha"},
      {"Attenuation", K::Decimal, "Tone Mapping", "Fattal Attenuation"},
      {"Saturation", K::Decimal, "Tone Mapping", "Fattal Saturation"},
      {"Black Percentile", K::Decimal, "Tone Mapping", "Black Percentile"},
      {"White Percentile", K::Decimal, "Tone Mapping", "White Percentile"},
  };
  return rows;
}

const std::vector<Row>& ReinhardRows() {
  static const std::vector<Row> rows = {
      {"Key", K::Decimal, "Tone Mapping", "Reinhard Key"},
      {"White Point", K::Decimal, "Tone Mapping", "Reinhard White"},
  };
  return rows;
}

const std::vector<Row>& DragoRows() {
  static const std::vector<Row> rows = {{"Bias", K::Decimal, "Tone Mapping", "Drago Bias"}};
  return rows;
}

struct SubPage {
  const char* format;
  std::vector<Row> rows;
};

// Input formats this program does not read keep their settings and pages, never shown while
// the input list holds only hdr.
const std::vector<SubPage>& InputSubPages() {
  static const std::vector<SubPage> pages = {
      {"dds", {{"Load As", K::List, "Input", "DDS Load As", {"Auto", "BGRA", "RGBA"}}}},
      {"gif", {{"Frame Loading", K::List, "Input", "GIF Frame Loading", kFrameChoices}}},
      {"ico", {{"Frame Loading", K::List, "Input", "ICO Frame Loading", kFrameChoices}}},
      {"psd", {{"Color Mode", K::List, "Input", "PSD Color Mode", {"RGB", "CMYK", "LAB"}}}},
      {"raw",
       {{"Load As",
         K::List,
         "Input",
         "RAW Load As",
         {"Auto", "RGB8", "RGB16", "RGB24", "RGB48HS", "RGB48"}},
        {"Header Size", K::Number, "Input", "RAW Header Size", {"Bytes"}},
        {"Image Width", K::Number, "Input", "RAW Image Width", kPixels},
        {"Image Height", K::Number, "Input", "RAW Image Height", kPixels},
        {"Tone Mapping",
         K::List,
         "Input",
         "RAW Tone Mapping",
         {"None", "Linear", "Adaptive Logarithmic", "DR Reduction", "Gradient Domain"}}}},
      {"tiff", {{"Frame Loading", K::List, "Input", "TIFF Frame Loading", kFrameChoices}}},
  };
  return pages;
}

// The rows of an output format's page after its "Bits Per Pixel".
const std::vector<SubPage>& OutputSubPageRows() {
  static const std::vector<SubPage> pages = {
      {"bmp",
       {{"Compression", K::List, "Output", "BMP Compression", {"None", "RLE"}},
        {"Color Table", K::List, "Output", "BMP Color Table", {"Auto", "Exact"}}}},
      {"exr",
       {{"Compression",
         K::List,
         "Output",
         "EXR Compression",
         {"None", "ZIP", "PIZ", "PXR24", "B44"}}}},
      {"jpg",
       {{"Image Quality", K::Slider, "Output", "JPG Quality", {}, 1, 100},
        {"Chroma Subsampling", K::List, "Output", "JPG Chroma", {"None", "Low", "Medium", "High"}},
        {"Save As",
         K::List,
         "Output",
         "JPG Save As",
         {"Baseline Standard", "Baseline Simple", "Baseline Optimized", "Progressive"}}}},
      {"pcx", {{"Compression", K::Fixed, "Output", "PCX Compression", {"RLE"}}}},
      {"png",
       {{"Compression", K::List, "Output", "PNG Compression", {"None", "ZLIB1", "ZLIB6", "ZLIB9"}},
        {"Interlaced", K::Check, "Output", "PNG Interlaced"}}},
      {"tga", {{"Compression", K::List, "Output", "TGA Compression", {"None", "RLE"}}}},
      {"tiff",
       {{"Compression",
         K::List,
         "Output",
         "TIFF Compression",
         {"None", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE", "ADOBEDEFLATE", "LZW", "JPEG",
          "LOGLUV"}},
        {"Color Mode", K::List, "Output", "TIFF Color Mode", {"RGB", "CMYK"}}}},
      {"webp", {{"Image Quality", K::Slider, "Output", "WEBP Quality", {}, 1, 100}}},
  };
  return pages;
}

// The whole of page (0, 30) under a page's first row.
const QRect kBelowFirstRow(0, 30, 450, 225);

}  // namespace

QWidget* PreferencesWindow::RowPage(QWidget* parent, QRect place, int innerHeight,
                                    const std::vector<RowDefinition>& rows) {
  QWidget* outer = nullptr;
  QWidget* inner = nullptr;
  if (innerHeight > 0) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->verticalScrollBar()->setSingleStep(10);
    inner = new QWidget;
    inner->setFixedSize(420, innerHeight);
    area->setWidget(inner);
    outer = area;
  } else {
    outer = inner = new QWidget(parent);
  }
  outer->setGeometry(place);
  RowPlacer placer(inner);
  for (const RowDefinition& row : rows)
    AddRow(placer, row);
  return outer;
}

void PreferencesWindow::AddPart(const std::string& name, QWidget* widget) {
  widget->setObjectName(QString::fromStdString(name));
  parts_[name].widgets = {widget};
  parts_[name].control = widget;
}

QWidget* PreferencesWindow::BuildPage(int section) {
  auto* page = new QWidget;
  const QRect whole(0, 0, 450, 255);
  switch (section) {
    case 0:
      RowPage(page, whole, 0, GeneralRows());
      break;
    case 1:
      RowPage(page, whole, 0, InterfaceRows());
      break;
    case 2:
      RowPage(page, whole, 0, {{"Input Format", K::Format, "Input", "Format"}});
      AddFormatSubPages(page, false);
      break;
    case 3:
      RowPage(page, whole, 0, {{"Output Format", K::Format, "Output", "Format"}});
      AddFormatSubPages(page, true);
      break;
    case 4:
      RowPage(page, whole, 375, TransformRows());
      break;
    case 5:
      RowPage(page, whole, 285, AdjustmentRows());
      break;
    case 6:
      RowPage(page, whole, 0,
              {{"Frame Type", K::List, "Frame", "Do Frame", {"None", "Frame Solid"}}});
      AddPart("Frame/details", RowPage(page, kBelowFirstRow, 310, FrameDetailRows()));
      break;
    case 7:
      RowPage(page, whole, 0,
              {{"Watermark Type",
                K::List,
                "Watermark",
                "Do Watermark",
                {"None", "Watermark Text", "Watermark Image"}}});
      AddPart("Watermark/text page", RowPage(page, kBelowFirstRow, 610, TextWatermarkRows()));
      AddPart("Watermark/image page", RowPage(page, kBelowFirstRow, 310, ImageWatermarkRows()));
      break;
    case 8:
      RowPage(page, whole, 0, AdvancedRows());
      break;
    default:
      AddTonePage(page);
      break;
  }
  return page;
}

void PreferencesWindow::AddTonePage(QWidget* page) {
  RowPage(page, QRect(0, 0, 450, 60), 0, ToneRows());
  // The rows of the chosen operator, under the operator and the exposure.
  const QRect parameters(0, 60, 450, 90);
  const std::pair<const char*, int> operatorPages[] = {
      {"tone:fattal", static_cast<int>(ToneOperator::Fattal)},
      {"tone:reinhard", static_cast<int>(ToneOperator::Reinhard)},
      {"tone:drago", static_cast<int>(ToneOperator::Drago)},
  };
  AddPart(operatorPages[0].first, RowPage(page, parameters, 160, FattalRows()));
  AddPart(operatorPages[1].first, RowPage(page, parameters, 0, ReinhardRows()));
  AddPart(operatorPages[2].first, RowPage(page, parameters, 0, DragoRows()));
  for (const auto& [name, op] : operatorPages)
    rules_.push_back({"Tone Mapping/Operator",
                      [wanted = op](int index) { return index == wanted; },
                      true,
                      {name}});

  auto* label = new QLabel(Text("Preferences", "Preview"), page);
  label->setGeometry(10, 158, 160, 20);
  auto* caption = new QLabel(page);
  caption->setObjectName("tone:caption");
  caption->setGeometry(10, 180, 155, 65);
  caption->setWordWrap(true);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  preview_ = new TonePreview(
      previewFile_, [this] { return ShownToneMapping(); }, caption, page);
  preview_->setGeometry(170, 155, 240, 95);
  for (const auto& [name, part] : parts_) {
    if (name.rfind("Tone Mapping/", 0) != 0) continue;
    if (auto* list = qobject_cast<QComboBox*>(part.control))
      connect(list, &QComboBox::currentIndexChanged, preview_,
              [this] { preview_->ValuesChanged(); });
    else if (auto* field = qobject_cast<QSpinBox*>(part.control))
      connect(field, &QSpinBox::valueChanged, preview_, [this] { preview_->ValuesChanged(); });
  }
}

ToneMappingSettings PreferencesWindow::ShownToneMapping() const {
  Settings shown = settings_;
  for (const auto& read : toneReaders_)
    read(shown);
  return shown.ToneMapping;
}

void PreferencesWindow::AddFormatSubPages(QWidget* page, bool output) {
  std::vector<SubPage> subPages;
  if (output) {
    for (const std::string& ext : OutputExtensions()) {
      // The table's own key outlives this call, as a row's key must.
      const SettingDef* depth = FindSetting("Output", AsciiUpper(ext) + " BPP");
      SubPage sub{depth->format,
                  {{"Bits Per Pixel", K::Depth, "Output", depth->key, {}, 0, 0, 0, depth->format}}};
      for (const SubPage& more : OutputSubPageRows())
        if (ext == more.format) sub.rows.insert(sub.rows.end(), more.rows.begin(), more.rows.end());
      subPages.push_back(sub);
    }
  } else {
    subPages = InputSubPages();
  }
  const std::vector<std::string>& formats = output ? OutputExtensions() : InputExtensions();
  const std::string governor = output ? "Output/Format" : "Input/Format";
  for (const SubPage& sub : subPages) {
    const std::string name = std::string(output ? "output:" : "input:") + sub.format;
    AddPart(name, RowPage(page, kBelowFirstRow, 0, sub.rows));
    // The format list holds the formats in list order, so an item's index is its entry.
    rules_.push_back({governor,
                      [&formats, format = std::string(sub.format)](int index) {
                        return index >= 0 && index < static_cast<int>(formats.size()) &&
                               formats[index] == format;
                      },
                      true,
                      {name}});
  }
}

void PreferencesWindow::BuildRules() {
  auto on = [](int value) { return value != 0; };
  auto item = [](int wanted) { return [wanted](int index) { return index == wanted; }; };
  const std::vector<Rule> rules = {
      {"Input/RAW Load As",
       [](int i) { return i == 1 || i == 2; },
       false,
       {"Input/RAW Header Size", "Input/RAW Image Width", "Input/RAW Image Height"}},
      {"Input/RAW Load As",
       [](int i) { return i == 4 || i == 5; },
       false,
       {"Input/RAW Tone Mapping"}},
      {"Transform/Do Image Rotation",
       on,
       false,
       {"Transform/Image Rotation Type", "Transform/Image Rotation",
        "Transform/Image Rotation Back Color"}},
      {"Transform/Do Image Resize",
       on,
       false,
       {"Transform/Image Width", "Transform/Image Height", "Transform/Keep Aspect Ratio",
        "Transform/Image Resize Type", "Transform/Image Resize Algorithm"}},
      {"Adjustment/Do Image Threshold", on, false, {"Adjustment/Image Threshold"}},
      {"Adjustment/Do Image Dither", on, false, {"Adjustment/Image Dither Algorithm"}},
      {"Frame/Do Frame", item(1), true, {"Frame/details"}},
      {"Watermark/Do Watermark", item(1), true, {"Watermark/text page"}},
      {"Watermark/Do Watermark", item(2), true, {"Watermark/image page"}},
      {"Watermark/Text Size", item(1), true, {"Watermark/Text Scale"}},
      {"Watermark/Image Size", item(1), true, {"Watermark/Image Scale"}},
      {"Advanced/File Timestamp", item(2), false, {"Advanced/Custom Timestamp"}},
  };
  rules_.insert(rules_.end(), rules.begin(), rules.end());
  std::set<QWidget*> governors;
  for (const Rule& rule : rules_)
    governors.insert(parts_.at(rule.governor).control);
  for (QWidget* governor : governors) {
    if (auto* check = dynamic_cast<QCheckBox*>(governor))
      connect(check, &QCheckBox::toggled, this, [this] { ApplyRules(); });
    else if (auto* list = dynamic_cast<QComboBox*>(governor))
      connect(list, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
  }
}

void PreferencesWindow::ApplyRules() {
  for (const Rule& rule : rules_) {
    QWidget* governor = parts_.at(rule.governor).control;
    int value = 0;
    if (auto* check = dynamic_cast<QCheckBox*>(governor))
      value = check->isChecked() ? 1 : 0;
    else if (auto* list = dynamic_cast<QComboBox*>(governor))
      value = list->currentIndex();
    const bool holds = rule.when(value);
    for (const std::string& target : rule.targets) {
      const PreferenceRow& part = parts_.at(target);
      if (rule.show)
        part.SetVisible(holds);
      else
        part.SetEnabled(holds);
    }
  }
}
