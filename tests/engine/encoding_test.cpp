// Output encoding: save flags, automatic depths, depth conversion and exact-palette BMPs.
#include "encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <variant>

#include "bitmaps.h"
#include "context.h"
#include "default_settings.h"
#include "identity.h"
#include "image_libraries.h"
#include "image_ptr.h"
#include "image_readback.h"
#include "pending_file.h"
#include "settings.h"
#include "settings_table.h"
#include "temp_folder.h"

namespace {

const FormatEntry& Format(const std::string& ext) {
  return *FindOutputFormat(ext);
}

bool SaveExactPaletteBmpAt(FIBITMAP* image, const std::string& path, int32_t flags) {
  return ReplaceFileWith(
      path, [&](PendingFile& file) { return SaveExactPaletteBmp(image, file, flags); });
}

class Encoding : public ::testing::Test {
 protected:
  void SetUp() override { InitialiseImageLibraries(); }

  OutputSettings out_ = DefaultSettings().Output;
};

// A 24-bit image of w x h pixels with a colourful gradient.
ImagePtr Gradient(int w, int h) {
  ImagePtr image(FreeImage_Allocate(w, h, 24));
  for (int y = 0; y < h; ++y) {
    BYTE* p = FreeImage_GetScanLine(image.get(), y);
    for (int x = 0; x < w; ++x, p += 3) {
      p[FI_RGBA_RED] = static_cast<BYTE>(x * 255 / std::max(1, w - 1));
      p[FI_RGBA_GREEN] = static_cast<BYTE>(y * 255 / std::max(1, h - 1));
      p[FI_RGBA_BLUE] = static_cast<BYTE>((x + y) & 0xFF);
    }
  }
  return image;
}

// An 8-bit palette image using palette indices 0..highest, distinct colours for each.
ImagePtr Indexed(int w, int h, int highest) {
  ImagePtr image(FreeImage_Allocate(w, h, 8));
  RGBQUAD* palette = FreeImage_GetPalette(image.get());
  for (int i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(image.get(), y);
    for (int x = 0; x < w; ++x)
      line[x] = static_cast<BYTE>((x + y * w) % (highest + 1));
  }
  return image;
}

TEST_F(Encoding, SaveFlagsFollowTheSettings) {
  auto& out = out_;
  EXPECT_EQ(ComputeSaveFlags(Format("jpg"), out), 95 + 0x10000)
      << "the defaults: quality 95, 4:4:4";
  out.JPGQuality = 80, out.JPGChroma = 2, out.JPGSaveAs = 3;
  EXPECT_EQ(ComputeSaveFlags(Format("jpg"), out), 80 | JPEG_SUBSAMPLING_420 | JPEG_PROGRESSIVE);
  out.JPGChroma = 3, out.JPGSaveAs = 1;
  EXPECT_EQ(ComputeSaveFlags(Format("jpg"), out), 80 | JPEG_SUBSAMPLING_411 | JPEG_BASELINE);
  out.JPGChroma = 1, out.JPGSaveAs = 2;
  EXPECT_EQ(ComputeSaveFlags(Format("jpg"), out), 80 | JPEG_SUBSAMPLING_422 | JPEG_OPTIMIZE);

  const int exr[] = {EXR_NONE, EXR_ZIP, EXR_PIZ, EXR_PXR24, EXR_B44, 0};
  for (int v = 0; v <= 5; ++v) {
    out.EXRCompression = v;
    EXPECT_EQ(ComputeSaveFlags(Format("exr"), out), exr[v]) << v;
  }
  const int png[] = {PNG_Z_NO_COMPRESSION, PNG_Z_BEST_SPEED, PNG_Z_DEFAULT_COMPRESSION,
                     PNG_Z_BEST_COMPRESSION, 0};
  for (int v = 0; v <= 4; ++v) {
    out.PNGCompression = v;
    EXPECT_EQ(ComputeSaveFlags(Format("png"), out), png[v]) << v;
  }
  out.PNGCompression = 3, out.PNGInterlaced = 1;
  EXPECT_EQ(ComputeSaveFlags(Format("png"), out), PNG_Z_BEST_COMPRESSION | PNG_INTERLACED);
  const int tiff[] = {
      TIFF_NONE,          TIFF_CCITTFAX3, TIFF_CCITTFAX4, TIFF_PACKBITS, TIFF_DEFLATE,
      TIFF_ADOBE_DEFLATE, TIFF_LZW,       TIFF_JPEG,      TIFF_LOGLUV,   0};
  for (int v = 0; v <= 9; ++v) {
    out.TIFFCompression = v;
    EXPECT_EQ(ComputeSaveFlags(Format("tiff"), out), tiff[v]) << v;
  }
  out.TIFFCompression = 6;
  for (int mode : {0, 2}) {
    out.TIFFColorMode = mode;
    EXPECT_EQ(ComputeSaveFlags(Format("tiff"), out), TIFF_LZW) << mode;
  }
  out.TIFFColorMode = 1;
  EXPECT_EQ(ComputeSaveFlags(Format("tiff"), out), TIFF_LZW | TIFF_CMYK);

  out.BMPCompression = 1, out.TGACompression = 1;
  EXPECT_EQ(ComputeSaveFlags(Format("bmp"), out), BMP_SAVE_RLE);
  EXPECT_EQ(ComputeSaveFlags(Format("tga"), out), TARGA_SAVE_RLE);
  out.WEBPQuality = 100;
  EXPECT_EQ(ComputeSaveFlags(Format("webp"), out), WEBP_LOSSLESS);
  out.WEBPQuality = 99;
  EXPECT_EQ(ComputeSaveFlags(Format("webp"), out), 99);
  EXPECT_EQ(ComputeSaveFlags(Format("jxr"), out), JXR_LOSSLESS);
  for (const char* ext : {"dds", "gif", "hdr", "ico", "pcx", "psd", "xpm", "pbm"})
    EXPECT_EQ(ComputeSaveFlags(Format(ext), out), 0) << ext;
}

TEST_F(Encoding, AutomaticDepthOfARadianceSource) {
  const std::pair<const char*, int> expected[] = {
      {"bmp", 32}, {"dds", 32},  {"exr", 96}, {"gif", 8},   {"hdr", 96}, {"ico", 32},
      {"j2k", 48}, {"jng", 32},  {"jp2", 48}, {"jpg", 24},  {"jxr", 96}, {"pbm", 1},
      {"pcx", 24}, {"pfm", 96},  {"pgm", 8},  {"png", 48},  {"ppm", 48}, {"psd", 32},
      {"tga", 32}, {"tiff", 96}, {"wbmp", 1}, {"webp", 32}, {"xpm", 24}};
  ASSERT_EQ(std::size(expected), OutputExtensions().size());
  for (const auto& [ext, depth] : expected)
    EXPECT_EQ(ResolveAutomaticDepth(Format(ext), 96), depth) << ext;
  EXPECT_EQ(ResolveAutomaticDepth(Format("png"), 24), 24);
  EXPECT_EQ(ResolveAutomaticDepth(Format("png"), 2), 4);
}

TEST_F(Encoding, PrepareOutputFormatTakesTheFormatsOwnSettings) {
  out_.PNGBPP = 24;
  out_.PNGCompression = 3;
  const OutputFormat png = PrepareOutputFormat("png", out_);
  ASSERT_NE(png.row, nullptr);
  EXPECT_EQ(png.row->formatId, FIF_PNG);
  EXPECT_EQ(png.extension, "png");
  EXPECT_EQ(png.bitsPerPixel, 24);
  EXPECT_EQ(png.saveFlags, PNG_Z_BEST_COMPRESSION);
  EXPECT_FALSE(png.automaticDepth);
  const OutputFormat psd = PrepareOutputFormat("psd", out_);
  EXPECT_EQ(psd.row, FindOutputFormat("psd"));
  EXPECT_EQ(psd.bitsPerPixel, 0);
  EXPECT_TRUE(psd.automaticDepth);
}

// A run reads the depth from the format's own setting: a row naming another format's setting,
// or none, would write every file at a depth nobody chose.
TEST_F(Encoding, EveryFormatTakesItsDepthFromItsOwnSetting) {
  for (const FormatEntry& row : OutputFormatTable()) {
    SCOPED_TRACE(row.extension);
    ASSERT_FALSE(row.depths.empty());
    EXPECT_TRUE(std::is_sorted(row.depths.begin(), row.depths.end()));
    const SettingDef* depth = FindSetting("Output", row.depthSetting);
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->format, row.extension);
    Settings settings = DefaultSettings();
    *std::get<int32_t*>(depth->field(settings)) = row.depths.back();
    const OutputFormat format = PrepareOutputFormat(row.extension, settings.Output);
    EXPECT_EQ(format.row, &row);
    EXPECT_EQ(format.bitsPerPixel, row.depths.back());
    EXPECT_FALSE(format.automaticDepth);
    if (row.qualitySetting) {
      const SettingDef* quality = FindSetting("Output", row.qualitySetting);
      ASSERT_NE(quality, nullptr);
      EXPECT_STREQ(quality->format, row.extension);
    }
  }
  const OutputFormat unknown = PrepareOutputFormat("nope", out_);
  EXPECT_EQ(unknown.row, nullptr);
  EXPECT_EQ(OutputDepthFor(unknown, 96), 0);
}

// What ConvertToOutputDepth makes of a 24-bit image for each target.
TEST_F(Encoding, DepthConversions) {
  struct Case {
    const char* ext;
    int target;
    FREE_IMAGE_TYPE type;
    unsigned bpp;
    FREE_IMAGE_COLOR_TYPE color;
    unsigned greenMask;  // of 16-bit results
  } cases[] = {
      {"tiff", 96, FIT_RGBF, 96, FIC_RGB, 0},
      {"png", 48, FIT_RGB16, 48, FIC_RGB, 0},
      {"bmp", 32, FIT_BITMAP, 32, FIC_RGBALPHA, 0},
      {"bmp", 16, FIT_BITMAP, 16, FIC_RGB, FI16_565_GREEN_MASK},
      {"tga", 16, FIT_BITMAP, 16, FIC_RGB, FI16_555_GREEN_MASK},
      {"ico", 16, FIT_BITMAP, 16, FIC_RGB, FI16_555_GREEN_MASK},
      {"jpg", 8, FIT_BITMAP, 8, FIC_MINISBLACK, 0},
      {"jxr", 8, FIT_BITMAP, 8, FIC_MINISBLACK, 0},
      {"pgm", 8, FIT_BITMAP, 8, FIC_MINISBLACK, 0},
      {"png", 8, FIT_BITMAP, 8, FIC_PALETTE, 0},
      {"gif", 8, FIT_BITMAP, 8, FIC_PALETTE, 0},
      {"bmp", 4, FIT_BITMAP, 4, FIC_PALETTE, 0},
      {"pbm", 1, FIT_BITMAP, 1, FIC_MINISBLACK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.target));
    ImagePtr result(ConvertToOutputDepth(Gradient(37, 21).release(), Format(c.ext), c.target));
    ASSERT_TRUE(result);
    EXPECT_EQ(FreeImage_GetImageType(result.get()), c.type);
    EXPECT_EQ(FreeImage_GetBPP(result.get()), c.bpp);
    if (c.color != FIC_RGBALPHA) {
      EXPECT_EQ(FreeImage_GetColorType(result.get()), c.color);
    }
    if (c.greenMask) {
      EXPECT_EQ(FreeImage_GetGreenMask(result.get()), c.greenMask);
    }
    EXPECT_EQ(FreeImage_GetWidth(result.get()), 37u);
  }
}

TEST_F(Encoding, DepthConversionEdges) {
  EXPECT_EQ(ConvertToOutputDepth(nullptr, Format("png"), 48), nullptr);

  // An automatic depth is resolved for each file from its source depth; a format's own depth
  // holds whatever the source.
  const OutputFormat automatic{&Format("png"), "png", 0, 0, true};
  EXPECT_EQ(OutputDepthFor(automatic, 96), 48);
  EXPECT_EQ(OutputDepthFor(automatic, 24), 24);
  EXPECT_EQ(OutputDepthFor(OutputFormat{&Format("png"), "png", 8, 0, false}, 96), 8);
  ImagePtr resolved(
      ConvertToOutputDepth(Gradient(8, 8).release(), Format("png"), OutputDepthFor(automatic, 96)));
  EXPECT_EQ(FreeImage_GetBPP(resolved.get()), 48u);

  // An image already at the target comes back as it is.
  FIBITMAP* input = Gradient(8, 8).release();
  ImagePtr unchanged(ConvertToOutputDepth(input, Format("png"), 24));
  EXPECT_EQ(unchanged.get(), input);

  // A depth no format offers gives no image (and releases the input: the sanitizer run checks).
  EXPECT_EQ(ConvertToOutputDepth(Gradient(8, 8).release(), Format("png"), 12), nullptr);
}

// 8-bit channels widen to the whole 16-bit range: 0 stays 0, 255 becomes 65535, 128 32896,
// from 24 and from 32 bits.
TEST_F(Encoding, SixteenBitChannelsFromBytesSpanTheWholeRange) {
  for (const int depth : {24, 32}) {
    SCOPED_TRACE(depth);
    ImagePtr source = MakeImage(
        3, 1,
        [](int x, int) {
          const uint8_t levels[] = {0, 128, 255};
          return Rgb{levels[x], levels[2 - x], 255};
        },
        depth);
    ImagePtr wide(ConvertToOutputDepth(source.release(), Format("png"), 48));
    ASSERT_TRUE(wide);
    const auto* pixels = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(wide.get(), 0));
    const WORD expected[] = {0, 32896, 65535};
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(pixels[x].red, expected[x]);
      EXPECT_EQ(pixels[x].green, expected[2 - x]);
      EXPECT_EQ(pixels[x].blue, 65535);
    }
  }
}

TEST_F(Encoding, CountUsedPaletteEntriesReadsOnlyThePixelsOfEachRow) {
  // Width 5 leaves 3 padding bytes per row; they must not count.
  ImagePtr image = Indexed(5, 4, 15);
  for (int y = 0; y < 4; ++y)
    FreeImage_GetScanLine(image.get(), y)[6] = 200;
  EXPECT_EQ(CountUsedPaletteEntries(image.get()), 16);
  EXPECT_EQ(CountUsedPaletteEntries(Indexed(4, 4, 0).get()), 1);
}

// The colour table holds just the used entries; readers still see every pixel right.
TEST_F(Encoding, ExactPaletteBmp) {
  TempFolder dir;
  struct Case {
    int width, height, highest, compression;
  } cases[] = {{16, 8, 15, 0}, {13, 7, 15, 0}, {33, 9, 255, 0}, {13, 7, 40, 1}, {64, 16, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " up to " +
                 std::to_string(c.highest) + (c.compression ? " RLE" : ""));
    ImagePtr image = Indexed(c.width, c.height, c.highest);
    const std::string path = dir / "exact.bmp";
    ASSERT_TRUE(SaveExactPaletteBmpAt(image.get(), path, c.compression ? BMP_SAVE_RLE : 0));

    const std::string bytes = ReadFileBytes(path);
    auto u32 = [&](size_t at) {
      return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
             uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    const uint32_t used = static_cast<uint32_t>(c.highest + 1);
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(10), 54 + 4 * used);
    EXPECT_EQ(u32(14 + 16), static_cast<uint32_t>(c.compression));
    EXPECT_EQ(u32(14 + 20), bytes.size() - (54 + 4 * used));
    EXPECT_EQ(u32(14 + 32), used);

    // FreeImage's own reading, and ImageMagick's, agree with the palette colours.
    ImagePtr back(FreeImage_Load(FIF_BMP, path.c_str(), 0));
    ASSERT_TRUE(back) << LastImageLibraryMessage();
    RgbImage independent = ReadBack(path);
    ASSERT_TRUE(independent.ok()) << independent.error;
    const RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const RGBQUAD& want = palette[FreeImage_GetScanLine(image.get(), c.height - 1 - y)[x]];
        const uint8_t* got = independent.At(x, y);
        ASSERT_EQ(got[0], want.rgbRed) << x << "," << y;
        ASSERT_EQ(got[1], want.rgbGreen) << x << "," << y;
        ASSERT_EQ(got[2], want.rgbBlue) << x << "," << y;
        BYTE index = 0;
        ASSERT_TRUE(FreeImage_GetPixelIndex(back.get(), x, c.height - 1 - y, &index));
        const RGBQUAD& mine = FreeImage_GetPalette(back.get())[index];
        ASSERT_EQ(mine.rgbRed, want.rgbRed);
        ASSERT_EQ(mine.rgbBlue, want.rgbBlue);
      }
  }
}

TEST_F(Encoding, ExactPaletteBmpWithAllEntriesMatchesFreeImagesOwnSize) {
  TempFolder dir;
  ImagePtr image = Indexed(40, 10, 255);
  ASSERT_TRUE(SaveExactPaletteBmpAt(image.get(), dir / "exact.bmp", 0));
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, image.get(), (dir / "plain.bmp").c_str(), 0));
  EXPECT_EQ(ReadFileBytes(dir / "exact.bmp").size(), ReadFileBytes(dir / "plain.bmp").size());
}

TEST_F(Encoding, ExactPaletteBmpFailsCleanly) {
  TempFolder dir;
  EXPECT_FALSE(SaveExactPaletteBmpAt(Indexed(8, 8, 3).get(), dir / "missing/folder/x.bmp", 0));
  EXPECT_FALSE(SaveExactPaletteBmpAt(Gradient(8, 8).get(), dir / "x.bmp", 0))
      << "not an 8-bit image";
  EXPECT_TRUE(ListFolder(dir.path()).empty());
}

}  // namespace

// A float picture of display values (what the tone operators other than the classic one give)
// is rounded once for each target: to 16 bits at 48, to bytes with full alpha at 32, to bytes
// below; at 96 bits it keeps its floats. Values outside 0..1 are held to it.
TEST_F(Encoding, FloatDisplayValuesAreRoundedOnceForTheTarget) {
  const float values[] = {-0.5F, 0, 0.3F, 0.50001F, 1, 7};
  const int count = static_cast<int>(std::size(values));
  const auto display = [&] {
    ImagePtr image(FreeImage_AllocateT(FIT_RGBF, count, 1));
    auto* row = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(image.get(), 0));
    for (int x = 0; x < count; ++x)
      row[x] = FIRGBF{values[x], 0.25F, 1 - values[x]};
    return image;
  };
  const auto level = [](float v, float top) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0F, 1.0F) * top));
  };

  FIBITMAP* floats = display().release();
  ImagePtr kept(ConvertToOutputDepth(floats, Format("pfm"), 96));
  EXPECT_EQ(kept.get(), floats);

  ImagePtr wide(ConvertToOutputDepth(display().release(), Format("png"), 48));
  ASSERT_TRUE(wide);
  ASSERT_EQ(FreeImage_GetImageType(wide.get()), FIT_RGB16);
  const auto* words = reinterpret_cast<const FIRGB16*>(FreeImage_GetScanLine(wide.get(), 0));
  for (int x = 0; x < count; ++x) {
    SCOPED_TRACE(values[x]);
    EXPECT_EQ(words[x].red, level(values[x], 65535));
    EXPECT_EQ(words[x].green, level(0.25F, 65535));
    EXPECT_EQ(words[x].blue, level(1 - values[x], 65535));
  }

  for (int target : {32, 24, 16, 8}) {
    SCOPED_TRACE(target);
    ImagePtr bytes(ConvertToOutputDepth(display().release(), Format("bmp"), target));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(FreeImage_GetBPP(bytes.get()), static_cast<unsigned>(target));
    if (target < 24) continue;
    for (int x = 0; x < count; ++x) {
      SCOPED_TRACE(values[x]);
      EXPECT_EQ(ColourAt(bytes.get(), x, 0), (Rgb{static_cast<int>(level(values[x], 255)), 64,
                                                  static_cast<int>(level(1 - values[x], 255))}));
    }
    if (target == 32) {
      RGBQUAD pixel{};
      FreeImage_GetPixelColor(bytes.get(), 0, 0, &pixel);
      EXPECT_EQ(pixel.rgbReserved, 255);
    }
  }
}
