// The output-format and input-format tables.
#include "formats.h"

#include <FreeImage.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "unicode.h"

namespace {

// Chains a format's rules that differ from the usual onto its row.
struct Row : FormatEntry {
  Row(int id, const char* ext, const char* text, std::vector<int> allowed, FormatWriter by,
      SaveOptions options, const char* depthKey)
      : FormatEntry() {
    formatId = id, extension = ext, description = text, depths = std::move(allowed);
    writer = by, saveOptions = options, depthSetting = depthKey;
  }
  Row& EightBit(EightBitForm form) { return eightBit = form, *this; }
  Row& SixteenBit(SixteenBitForm form) { return sixteenBit = form, *this; }
  Row& LargestSide(int side) { return largestSide = side, *this; }
  Row& Quality(const char* key) { return qualitySetting = key, *this; }
};

}  // namespace

const std::vector<FormatEntry>& OutputFormatTable() {
  static const std::vector<FormatEntry> table = [] {
    const Row rows[] = {
        Row(FIF_BMP, "bmp", "Windows or OS/2 Bitmap", {1, 4, 8, 16, 24, 32}, FormatWriter::Bmp,
            SaveOptions::Bmp, "BMP BPP"),
        Row(IL_TYPE_DDS, "dds", "DirectDraw Surface", {32}, FormatWriter::DevIL, SaveOptions::None,
            "DDS BPP"),
        Row(FIF_EXR, "exr", "ILM OpenEXR", {96}, FormatWriter::FreeImage, SaveOptions::Exr,
            "EXR BPP"),
        Row(FIF_GIF, "gif", "Graphics Interchange Format", {8}, FormatWriter::FreeImage,
            SaveOptions::None, "GIF BPP"),
        Row(FIF_HDR, "hdr", "High Dynamic Range Image", {96}, FormatWriter::FreeImage,
            SaveOptions::None, "HDR BPP"),
        Row(FIF_ICO, "ico", "Windows Icon", {1, 4, 8, 16, 24, 32}, FormatWriter::Ico,
            SaveOptions::None, "ICO BPP")
            // Icons hold at most 128 x 128 pixels here.
            .SixteenBit(SixteenBitForm::Rgb555)
            .LargestSide(128),
        Row(FIF_J2K, "j2k", "JPEG-2000 Codestream", {8, 24, 32, 48}, FormatWriter::FreeImage,
            SaveOptions::None, "J2K BPP")
            .EightBit(EightBitForm::Luminance),
        Row(FIF_JNG, "jng", "JPEG Network Graphics", {24, 32}, FormatWriter::FreeImage,
            SaveOptions::None, "JNG BPP"),
        Row(FIF_JP2, "jp2", "JPEG-2000 File Format", {8, 24, 32, 48}, FormatWriter::FreeImage,
            SaveOptions::None, "JP2 BPP")
            .EightBit(EightBitForm::Luminance),
        Row(FIF_JPEG, "jpg", "JPEG File Format", {8, 24}, FormatWriter::FreeImage,
            SaveOptions::Jpeg, "JPG BPP")
            .EightBit(EightBitForm::Luminance)
            .Quality("JPG Quality"),
        Row(FIF_JXR, "jxr", "JPEG XR Image Format", {1, 8, 16, 24, 32, 48, 96}, FormatWriter::Jxr,
            SaveOptions::JpegXr, "JXR BPP")
            .EightBit(EightBitForm::Luminance),
        Row(FIF_PBM, "pbm", "Portable Bitmap", {1}, FormatWriter::Pbm, SaveOptions::None,
            "PBM BPP"),
        Row(IL_TYPE_PCX, "pcx", "ZSoft Paintbrush", {24}, FormatWriter::DevIL, SaveOptions::None,
            "PCX BPP"),
        Row(FIF_PFM, "pfm", "Portable Floatmap", {96}, FormatWriter::Pfm, SaveOptions::None,
            "PFM BPP"),
        Row(FIF_PGM, "pgm", "Portable Greymap", {8}, FormatWriter::FreeImage, SaveOptions::None,
            "PGM BPP")
            .EightBit(EightBitForm::GreyLevels),
        Row(FIF_PNG, "png", "Portable Network Graphics", {1, 4, 8, 24, 32, 48},
            FormatWriter::FreeImage, SaveOptions::Png, "PNG BPP"),
        Row(FIF_PPM, "ppm", "Portable Pixelmap", {24, 48}, FormatWriter::FreeImage,
            SaveOptions::None, "PPM BPP"),
        Row(IL_TYPE_PSD, "psd", "Adobe Photoshop", {32}, FormatWriter::DevIL, SaveOptions::None,
            "PSD BPP"),
        Row(FIF_TARGA, "tga", "Truevision Targa", {8, 16, 24, 32}, FormatWriter::FreeImage,
            SaveOptions::Targa, "TGA BPP")
            .SixteenBit(SixteenBitForm::Rgb555),
        Row(FIF_TIFF, "tiff", "Tagged Image File Format", {1, 4, 8, 24, 32, 48, 96},
            FormatWriter::Tiff, SaveOptions::Tiff, "TIFF BPP"),
        Row(FIF_WBMP, "wbmp", "Wireless Bitmap", {1}, FormatWriter::FreeImage, SaveOptions::None,
            "WBMP BPP"),
        Row(FIF_WEBP, "webp", "Google WebP Image Format", {24, 32}, FormatWriter::FreeImage,
            SaveOptions::Webp, "WEBP BPP")
            .Quality("WEBP Quality"),
        Row(FIF_XPM, "xpm", "X11 Pixmap Format", {24}, FormatWriter::FreeImage, SaveOptions::None,
            "XPM BPP"),
    };
    return std::vector<FormatEntry>(std::begin(rows), std::end(rows));
  }();
  return table;
}

const std::vector<InputFormatEntry>& InputFormatTable() {
  static const std::vector<InputFormatEntry> table = {
      {"hdr", "hdr", "High Dynamic Range File"},
      {"hdri", "hdr", "High Dynamic Range File"},
      // Radiance's own extension; other programs use it too, and their files fail cleanly.
      {"pic", "hdr", "High Dynamic Range File"},
  };
  return table;
}

const FormatEntry* FindOutputFormat(const std::string& ext) {
  for (const FormatEntry& entry : OutputFormatTable())
    if (ext == entry.extension) return &entry;
  return nullptr;
}

const InputFormatEntry* FindInputFormat(const std::string& ext) {
  for (const InputFormatEntry& entry : InputFormatTable())
    if (ext == entry.extension) return &entry;
  return nullptr;
}

const std::vector<int>& AllowedDepths(const std::string& ext) {
  static const std::vector<int> none;
  const FormatEntry* entry = FindOutputFormat(ext);
  return entry ? entry->depths : none;
}

bool IsAllowedDepth(const FormatEntry& format, int depth) {
  return depth == 0 ||
         std::find(format.depths.begin(), format.depths.end(), depth) != format.depths.end();
}

bool IsAllowedDepth(const std::string& ext, int depth) {
  const FormatEntry* entry = FindOutputFormat(ext);
  return entry ? IsAllowedDepth(*entry, depth) : depth == 0;
}

std::string OutputFormatLabel(const std::string& ext) {
  const FormatEntry* entry = FindOutputFormat(ext);
  return AsciiUpper(ext) + " (" + (entry ? entry->description : "") + ")";
}
