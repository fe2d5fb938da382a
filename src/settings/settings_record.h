// The record of every option, one named type per group of the configuration file.
#pragma once

#include <cstdint>
#include <string>

// Field kinds: flags and byte enums are int8_t, int enums, numbers and dates int32_t,
// colours six hexadecimal digits RRGGBB held as text. A record made without ResetSettings
// holds zeros and empty texts, never stray values.
struct GeneralSettings {
  int32_t CFG = 0;
  std::string Language;
  int32_t UpdateRange = 0;
  int32_t UpdateDate = 0;
  int8_t SaveWindowPosition = 0;
};

struct WindowSettings {
  int8_t IsMaximized = 0;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

struct InterfaceSettings {
  std::string UITheme;
  int32_t UISize = 0;
};

// Besides Format, settings of input formats this program does not read; kept and
// settable so profiles written for them still load.
struct InputSettings {
  std::string Format;
  int32_t DDSLoadAs = 0;
  int32_t GIFFrameLoading = 0, ICOFrameLoading = 0, TIFFFrameLoading = 0;
  int32_t PSDColorMode = 0;
  int32_t RAWLoadAs = 0, RAWHeaderSize = 0, RAWImageWidth = 0, RAWImageHeight = 0,
          RAWToneMapping = 0;
};

struct OutputSettings {
  std::string Format;
  int32_t BMPBPP = 0, BMPCompression = 0, BMPColorTable = 0;
  int32_t DDSBPP = 0;
  int32_t EXRBPP = 0, EXRCompression = 0;
  int32_t GIFBPP = 0, HDRBPP = 0, ICOBPP = 0, J2KBPP = 0, JNGBPP = 0, JP2BPP = 0;
  int32_t JPGBPP = 0, JPGQuality = 0, JPGChroma = 0, JPGSaveAs = 0;
  int32_t JXRBPP = 0, PBMBPP = 0, PCXBPP = 0, PFMBPP = 0, PGMBPP = 0;
  int32_t PNGBPP = 0, PNGCompression = 0;
  int8_t PNGInterlaced = 0;
  int32_t PPMBPP = 0, PSDBPP = 0;
  int32_t TGABPP = 0, TGACompression = 0;
  int32_t TIFFBPP = 0, TIFFCompression = 0, TIFFColorMode = 0;
  int32_t WBMPBPP = 0;
  int32_t WEBPBPP = 0, WEBPQuality = 0;
  int32_t XPMBPP = 0;
};

struct TransformSettings {
  int8_t DoImageRotation = 0, ImageRotationType = 0;
  int32_t ImageRotation = 0;
  std::string ImageRotationBackColor;
  int8_t DoImageResize = 0;
  int32_t ImageWidth = 0;
  int8_t ImageWidthUnit = 0;
  int32_t ImageHeight = 0;
  int8_t ImageHeightUnit = 0, KeepAspectRatio = 0, ImageResizeType = 0, ImageResizeAlgorithm = 0;
  int8_t DoImageFlipHorizontal = 0, DoImageFlipVertical = 0;
};

struct AdjustmentSettings {
  int8_t DoImageColorCorrection = 0;
  int32_t ImageBrightness = 0, ImageContrast = 0;
  float ImageGamma = 0;
  int8_t ImageInvert = 0, DoImageGreyscale = 0, DoImageThreshold = 0;
  int32_t ImageThreshold = 0;
  int8_t DoImageDither = 0, ImageDitherAlgorithm = 0;
};

struct FrameSettings {
  int8_t DoFrame = 0;
  int32_t SolidLeft = 0, SolidRight = 0, SolidTop = 0, SolidBottom = 0;
  std::string SolidLeftColor, SolidRightColor, SolidTopColor, SolidBottomColor;
  int32_t SolidOpacity = 0;
};

struct WatermarkSettings {
  int8_t DoWatermark = 0;
  std::string Text, Fonts, Font;
  int32_t FontSize = 0, FontLeading = 0;
  std::string FontColors, FontColor;
  int8_t FontStyle = 0, FontEffect = 0, TextAntialiasing = 0, TextAlignment = 0;
  int32_t TextPadding = 0, TextOpacity = 0;
  std::string BackColors, BackColor;
  int32_t BackOpacity = 0;
  int8_t TextBoundary = 0, TextPosition = 0;
  int32_t TextXOffset = 0, TextYOffset = 0, TextRotation = 0;
  int8_t TextSize = 0;
  int32_t TextScale = 0;
  std::string Image;
  int8_t ImageGreyscale = 0;
  int32_t ImageOpacity = 0;
  int8_t ImageBoundary = 0, ImagePosition = 0;
  int32_t ImageXOffset = 0, ImageYOffset = 0, ImageRotation = 0;
  int8_t ImageSize = 0;
  int32_t ImageScale = 0;
};

struct AdvancedSettings {
  std::string FilenameMask;
  int8_t FileTimestamp = 0;
  int32_t CustomTimestamp = 0;
  int8_t OutFoldersHistory = 0, OutFoldersNumber = 0, KeepSubfolders = 0;
};

// The tone-mapping operators, in the order of their setting values.
enum class ToneOperator : int32_t { Classic, Fattal, Reinhard, Drago, Reinhard05, None };

// How float pictures become displayable ones. Operator is a ToneOperator; the classic
// operator reads only Exposure, and only when it is not 0.
struct ToneMappingSettings {
  int32_t Operator = 0;
  float Exposure = 0;  // stops, applied to the scene before any operator
  float FattalAlpha = 0, FattalAttenuation = 0, FattalSaturation = 0;
  float BlackPercentile = 0, WhitePercentile = 0;  // of the luminance, in per cent
  float ReinhardKey = 0, ReinhardWhite = 0;        // a white of 0 is the scene's largest luminance
  float DragoBias = 0;
};

struct FileSettings {
  std::string RecentOutFolders, RecentFiles;
};

struct PrivacySettings {
  int8_t CleanRecentFiles = 0;
};

struct Settings {
  GeneralSettings General;
  WindowSettings Window;
  InterfaceSettings Interface;
  InputSettings Input;
  OutputSettings Output;
  TransformSettings Transform;
  AdjustmentSettings Adjustment;
  FrameSettings Frame;
  WatermarkSettings Watermark;
  AdvancedSettings Advanced;
  ToneMappingSettings ToneMapping;
  FileSettings File;
  PrivacySettings Privacy;

  // Not settings: set once at start-up, never reset and never stored.
  std::string ConfigPath;
};

// Version of the record's layout in the configuration file (its General CFG value).
inline constexpr int32_t ConfigVersion = 19;
