// Output format, save flags, depth conversion and the exact-palette BMP writer.
#include "encoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bmp_fix.h"
#include "files.h"
#include "formats.h"
#include "image_ptr.h"
#include "settings.h"
#include "settings_table.h"
#include "tone/display_image.h"

namespace {

// A setting value mapped to the encoder flag it stands for; values outside the map give 0.
int32_t MapValue(int32_t value, std::initializer_list<int32_t> flags) {
  if (value < 0 || value >= static_cast<int32_t>(flags.size())) return 0;
  return *(flags.begin() + value);
}

int32_t JpegFlags(const OutputSettings& out) {
  return out.JPGQuality |
         MapValue(out.JPGChroma, {JPEG_SUBSAMPLING_444, JPEG_SUBSAMPLING_422, JPEG_SUBSAMPLING_420,
                                  JPEG_SUBSAMPLING_411}) |
         MapValue(out.JPGSaveAs, {0, JPEG_BASELINE, JPEG_OPTIMIZE, JPEG_PROGRESSIVE});
}

// The depth the settings choose for a format: its row's depth setting.
int32_t DepthSetting(const FormatEntry& format, const OutputSettings& out) {
  const SettingDef* def = FindSetting("Output", format.depthSetting);
  if (!def) return 0;
  Settings holder;
  holder.Output = out;
  return *std::get<int32_t*>(def->field(holder));
}

}  // namespace

int32_t ComputeSaveFlags(const FormatEntry& format, const OutputSettings& out) {
  switch (format.saveOptions) {
    case SaveOptions::None:
      return 0;
    case SaveOptions::Bmp:
      return out.BMPCompression == 1 ? BMP_SAVE_RLE : 0;
    case SaveOptions::Exr:
      return MapValue(out.EXRCompression, {EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44});
    case SaveOptions::Jpeg:
      return JpegFlags(out);
    case SaveOptions::JpegXr:
      return JXR_LOSSLESS;
    case SaveOptions::Png:
      return MapValue(out.PNGCompression, {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED,
                                           PNG_Z_DEFAULT_COMPRESSION, PNG_Z_BEST_COMPRESSION}) |
             (out.PNGInterlaced ? PNG_INTERLACED : 0);
    case SaveOptions::Targa:
      return out.TGACompression == 1 ? TARGA_SAVE_RLE : 0;
    case SaveOptions::Tiff:
      return MapValue(out.TIFFCompression,
                      {TIFF_NONE, TIFF_CCITTFAX3, TIFF_CCITTFAX4, TIFF_PACKBITS, TIFF_DEFLATE,
                       TIFF_ADOBE_DEFLATE, TIFF_LZW, TIFF_JPEG, TIFF_LOGLUV}) |
             (out.TIFFColorMode == 1 ? TIFF_CMYK : 0);
    case SaveOptions::Webp:
      return out.WEBPQuality == 100 ? WEBP_LOSSLESS : out.WEBPQuality;
  }
  return 0;
}

OutputFormat PrepareOutputFormat(const std::string& ext, const OutputSettings& out) {
  OutputFormat format;
  format.row = FindOutputFormat(ext);
  format.extension = ext;
  if (format.row) {
    format.bitsPerPixel = DepthSetting(*format.row, out);
    format.saveFlags = ComputeSaveFlags(*format.row, out);
  }
  format.automaticDepth = format.bitsPerPixel == 0;
  return format;
}

int32_t OutputDepthFor(const OutputFormat& format, int32_t sourceDepth) {
  if (!format.automaticDepth) return format.bitsPerPixel;
  return format.row ? ResolveAutomaticDepth(*format.row, sourceDepth) : 0;
}

int32_t ResolveAutomaticDepth(const FormatEntry& format, int32_t sourceDepth) {
  for (int depth : format.depths)
    if (depth >= sourceDepth) return depth;
  return format.depths.empty() ? 0 : format.depths.back();
}

namespace {

// 16-bit colour from the image. FreeImage widens an 8-bit channel as v * 256, so white
// becomes 65280; a channel that came from 8 bits is made v * 257, which spans 0..65535.
FIBITMAP* ToRgb16(FIBITMAP* image) {
  const bool fromBytes = FreeImage_GetImageType(image) == FIT_BITMAP;
  FIBITMAP* wide = FreeImage_ConvertToRGB16(image);
  if (!wide || !fromBytes) return wide;
  const unsigned width = FreeImage_GetWidth(wide), height = FreeImage_GetHeight(wide);
  for (unsigned y = 0; y < height; ++y) {
    auto* channel = reinterpret_cast<WORD*>(FreeImage_GetScanLine(wide, static_cast<int>(y)));
    for (unsigned i = 0; i < 3 * width; ++i)
      channel[i] = static_cast<WORD>(channel[i] | channel[i] >> 8);
  }
  return wide;
}

}  // namespace

FIBITMAP* ConvertToOutputDepth(FIBITMAP* image, const FormatEntry& format, int32_t target) {
  if (!image) return nullptr;
  int current = static_cast<int>(FreeImage_GetBPP(image));
  if (current == target) return image;

  ImagePtr source(image);
  // A float RGB image below 96 bits holds the tone mapper's display values: they are rounded
  // once, to 16 bits a channel where the target has them, else to bytes for the rest.
  if (FreeImage_GetImageType(image) == FIT_RGBF && target != 96) {
    const unsigned rounded = target == 48 || target == 32 ? static_cast<unsigned>(target) : 24;
    Replace(source, QuantiseDisplay(source.get(), rounded));
    if (!source || static_cast<int32_t>(rounded) == target) return source.release();
    current = static_cast<int>(rounded);
  }
  switch (target) {
    case 96:
      return FreeImage_ConvertToRGBF(source.get());
    case 48:
      return ToRgb16(source.get());
    case 32:
      return FreeImage_ConvertTo32Bits(source.get());
    case 24:
      return FreeImage_ConvertTo24Bits(source.get());
    case 16: {
      if (current > 32) Replace(source, FreeImage_ConvertTo24Bits(source.get()));
      if (!source) return nullptr;
      return format.sixteenBit == SixteenBitForm::Rgb555
                 ? FreeImage_ConvertTo16Bits555(source.get())
                 : FreeImage_ConvertTo16Bits565(source.get());
    }
    case 8:
      if (format.eightBit == EightBitForm::Luminance) return FreeImage_ConvertTo8Bits(source.get());
      if (format.eightBit == EightBitForm::GreyLevels)
        return FreeImage_ConvertToGreyscale(source.get());
      if (current != 24) Replace(source, FreeImage_ConvertTo24Bits(source.get()));
      if (!source) return nullptr;
      return FreeImage_ColorQuantizeEx(source.get(), FIQ_WUQUANT, 256, 0, nullptr);
    case 4:
      return FreeImage_ConvertTo4Bits(source.get());
    case 1:
      return FreeImage_Dither(source.get(), FID_FS);
    default:
      return nullptr;
  }
}

int32_t CountUsedPaletteEntries(FIBITMAP* image) {
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  BYTE highest = 0;
  for (unsigned y = 0; y < height; ++y) {
    const BYTE* line = FreeImage_GetScanLine(image, static_cast<int>(y));
    if (width > 0) highest = std::max(highest, *std::max_element(line, line + width));
  }
  return highest + 1;
}

bool SaveExactPaletteBmp(FIBITMAP* image, PendingFile& output, int32_t saveFlags) {
  if (!image || FreeImage_GetBPP(image) != 8) return false;
  std::vector<BYTE> encoded;
  if (!EncodeBmp(image, saveFlags, encoded)) return false;
  // FreeImage writes the full 256-entry table; the pixel data starts where its header says.
  const size_t pixelStart = Get32(encoded, 10);
  if (pixelStart > encoded.size()) return false;
  const size_t pixelBytes = encoded.size() - pixelStart;
  const int32_t used = CountUsedPaletteEntries(image);

  std::vector<BYTE> file(54 + 4 * static_cast<size_t>(used) + pixelBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, static_cast<uint32_t>(file.size()));
  Put32(file, 10, 54 + 4 * static_cast<uint32_t>(used));
  std::memcpy(&file[14], FreeImage_GetInfoHeader(image), 40);
  // The compression field as the encoder wrote it: RLE8 (1) or none (0).
  Put32(file, 14 + 16, (saveFlags & BMP_SAVE_RLE) ? 1u : 0u);
  Put32(file, 14 + 20, static_cast<uint32_t>(pixelBytes));
  Put32(file, 14 + 32, static_cast<uint32_t>(used));
  Put32(file, 14 + 36, static_cast<uint32_t>(used));
  std::memcpy(&file[54], FreeImage_GetPalette(image), 4 * static_cast<size_t>(used));
  std::memcpy(&file[54 + 4 * static_cast<size_t>(used)], encoded.data() + pixelStart, pixelBytes);
  return output.Write(file.data(), file.size());
}
