// The output-format and input-format tables.
#pragma once

#include <string>
#include <vector>

// DevIL image types of the three formats written through DevIL.
inline constexpr int IL_TYPE_PCX = 0x0428;
inline constexpr int IL_TYPE_DDS = 0x0437;
inline constexpr int IL_TYPE_PSD = 0x0439;

// Who writes a format: FreeImage as it is, one of our own writers that mends or replaces
// FreeImage's for that format, or DevIL.
enum class FormatWriter { FreeImage, Bmp, Ico, Jxr, Pbm, Pfm, Tiff, DevIL };

// Which of the output settings make a format's save flags; the engine turns them into the
// encoder's flags.
enum class SaveOptions { None, Bmp, Exr, Jpeg, JpegXr, Png, Targa, Tiff, Webp };

// What an 8-bit file of the format holds.
enum class EightBitForm {
  Palette,     // the colours quantised to 256
  Luminance,   // one grey channel: the encoder takes no palette
  GreyLevels,  // grey levels, also from a palette image, whose indices would be read as greys
};

// How a 16-bit pixel is packed.
enum class SixteenBitForm { Rgb565, Rgb555 };

// Everything known about one output format.
struct FormatEntry {
  int formatId;           // FREE_IMAGE_FORMAT, or a DevIL type for psd, dds and pcx
  const char* extension;  // lower case, the key
  const char* description;
  std::vector<int> depths;  // the bits per pixel it can be written at, ascending
  FormatWriter writer;      // who writes files of this format
  SaveOptions saveOptions;
  const char* depthSetting;  // key of the Output setting that holds the depth to write at
  EightBitForm eightBit = EightBitForm::Palette;
  SixteenBitForm sixteenBit = SixteenBitForm::Rgb565;
  int largestSide = 0;  // a larger image is scaled to a square of this side; 0: any size
  const char* qualitySetting = nullptr;  // key of its Output setting of quality, 1 to 100
};

struct InputFormatEntry {
  const char* extension;
  const char* family;
  const char* description;
};

// One row a format, in the order the format lists show them.
const std::vector<FormatEntry>& OutputFormatTable();
const std::vector<InputFormatEntry>& InputFormatTable();
// nullptr when ext is not an output (input) extension; ext must be lower case.
const FormatEntry* FindOutputFormat(const std::string& ext);
const InputFormatEntry* FindInputFormat(const std::string& ext);
// The allowed depths of ext; empty for an unknown extension.
const std::vector<int>& AllowedDepths(const std::string& ext);
// True when depth is 0 (automatic) or one of the allowed depths of the format.
bool IsAllowedDepth(const FormatEntry& format, int depth);
bool IsAllowedDepth(const std::string& ext, int depth);
// "PNG (Portable Network Graphics)".
std::string OutputFormatLabel(const std::string& ext);
