// One Radiance file through the whole pipeline: every format at its automatic depth, the
// icon limit, failures that must leave nothing behind and name their cause, and the real files
// of the test data.
#include "pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "context.h"
#include "conversion_fixture.h"
#include "default_settings.h"
#include "encoding.h"
#include "files.h"
#include "identity.h"
#include "image_libraries.h"
#include "image_readback.h"
#include "radiance_writer.h"
#include "settings.h"
#include "temp_folder.h"
#include "watermark.h"

namespace {

// Red | green over blue | yellow, each quadrant spanning 0.01 to 1000 from left to right, so
// the tone mapper has real range to compress and orientation and channel order still show.
FloatImage HdrQuadrants(int w, int h) {
  static const float base[4][3] = {
      {1, 0.05f, 0.05f}, {0.05f, 1, 0.05f}, {0.05f, 0.05f, 1}, {1, 1, 0.05f}};
  FloatImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int q = (y >= h / 2) * 2 + (x >= w / 2);
      const float level = std::pow(10.0f, -2.0f + 5.0f * float(x % (w / 2 + 1)) / float(w / 2));
      for (int i = 0; i < 3; ++i)
        image.At(x, y)[i] = base[q][i] * level;
    }
  return image;
}

// Which channel leads in the 5 x 5 block at the centre of quadrant q ("r", "g", "b", "rg").
std::string Dominant(const RgbImage& image, int q) {
  const int cx = (q % 2) * image.width / 2 + image.width / 4;
  const int cy = (q / 2) * image.height / 2 + image.height / 4;
  double sum[3] = {0, 0, 0};
  for (int y = cy - 2; y <= cy + 2; ++y)
    for (int x = cx - 2; x <= cx + 2; ++x)
      for (int i = 0; i < 3; ++i)
        sum[i] += image.At(x, y)[i];
  const double top = std::max(sum[0], std::max(sum[1], sum[2]));
  std::string lead;
  for (int i = 0; i < 3; ++i)
    if (sum[i] > 0.8 * top) lead += "rgb"[i];
  return lead;
}

class Pipeline : public ConversionFixture {};

TEST_F(Pipeline, DefaultPngIsSixteenBitsPerChannelNamedAfterTheInput) {
  const std::string input = WriteInput("Sunset.hdr", HdrQuadrants(91, 67));
  ASSERT_TRUE(Convert(input, "png")) << LastImageLibraryMessage();
  EXPECT_EQ(job_.sourceDepth, 96);
  EXPECT_EQ(job_.outputPath, out_ / "Sunset.png");
  EXPECT_EQ(ListFolder(out_.path()), std::vector<std::string>{"Sunset.png"});
  EXPECT_EQ(Identify(job_.outputPath, "%w %h %z %[channels]"), "91 67 16 srgb");
}

// Every format at its automatic depth: a file that an independent reader opens, of the right
// size, upright, with red and blue where they belong.
TEST_F(Pipeline, EveryFormatAtItsAutomaticDepth) {
  const std::string input = WriteInput("pattern.hdr", HdrQuadrants(96, 64));
  const std::string square = WriteInput("square.hdr", HdrQuadrants(64, 64));
  for (const std::string& ext : OutputExtensions()) {
    SCOPED_TRACE(ext);
    const bool icon = ext == "ico";
    ASSERT_TRUE(Convert(icon ? square : input, ext)) << LastImageLibraryMessage();
    EXPECT_EQ(job_.bitsPerPixel, ResolveAutomaticDepth(*FindOutputFormat(ext), 96));
    RgbImage back = ReadBack(job_.outputPath);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.width, icon ? 64 : 96);
    EXPECT_EQ(back.height, 64);
    if (ext == "pbm" || ext == "wbmp" || ext == "pgm") continue;  // no colour to compare
    EXPECT_EQ(Dominant(back, 0), "r");
    EXPECT_EQ(Dominant(back, 1), "g");
    EXPECT_EQ(Dominant(back, 2), "b");
    EXPECT_EQ(Dominant(back, 3), "rg");
  }
  // Only the outputs are left: no temporary file of any save path.
  EXPECT_EQ(ListFolder(out_.path()).size(), OutputExtensions().size());
}

TEST_F(Pipeline, IconsAreLimitedTo128Pixels) {
  ASSERT_TRUE(Convert(WriteInput("wide.hdr", HdrQuadrants(300, 200)), "ico"));
  EXPECT_EQ(job_.namingWidth, 128);
  EXPECT_EQ(job_.namingHeight, 128);
  EXPECT_EQ(Identify(job_.outputPath, "%w %h"), "128 128");
  // A small icon keeps its size; a small image that is not square cannot be an icon.
  ASSERT_TRUE(Convert(WriteInput("small.hdr", HdrQuadrants(32, 32)), "ico"));
  EXPECT_EQ(Identify(job_.outputPath, "%w %h"), "32 32");
  EXPECT_FALSE(Convert(WriteInput("strip.hdr", HdrQuadrants(100, 50)), "ico"));
  EXPECT_FALSE(PathExists(out_ / "strip.ico"));
}

TEST_F(Pipeline, AnExistingOutputIsReplacedOnEverySavePath) {
  const std::string input = WriteInput("x.hdr", HdrQuadrants(40, 32));
  settings_.Output.BMPBPP = 8;
  settings_.Output.BMPColorTable = 1;
  for (const char* ext : {"png", "psd", "bmp"}) {
    SCOPED_TRACE(ext);
    const std::string path = out_ / ("x." + std::string(ext));
    ASSERT_TRUE(WriteWholeFile(path, "old", 3));
    ASSERT_TRUE(Convert(input, ext));
    EXPECT_GT(FileSize(path), 3);
    EXPECT_TRUE(ReadBack(path).ok());
  }
  EXPECT_EQ(ListFolder(out_.path()).size(), 3u);
}

TEST_F(Pipeline, AFailedSaveKeepsTheOldOutputAndLeavesNoTemporaryFile) {
  const std::string input = WriteInput("strip.hdr", HdrQuadrants(100, 50));
  const std::string old = out_ / "strip.ico";
  ASSERT_TRUE(WriteWholeFile(old, "precious", 8));
  EXPECT_FALSE(Convert(input, "ico"));  // not square: the icon writer refuses it
  EXPECT_EQ(ReadFileBytes(old), "precious");
  EXPECT_EQ(ListFolder(out_.path()), std::vector<std::string>{"strip.ico"});

  // FreeImage's GIF writer fails on a 24-bit image after it has begun the file: the partial
  // temporary file goes too.
  settings_.Output.GIFBPP = 24;
  EXPECT_FALSE(Convert(input, "gif"));
  EXPECT_EQ(ListFolder(out_.path()), std::vector<std::string>{"strip.ico"});

  // An output folder that does not exist: every save path fails without leaving anything.
  run_.outputFolder = out_ / "missing/";
  for (const char* ext : {"png", "dds", "jxr", "bmp"})
    EXPECT_FALSE(Convert(input, ext)) << ext;
  EXPECT_FALSE(PathExists(out_ / "missing"));
}

// Broken inputs: false, nothing written, an existing output untouched, no crash.
TEST_F(Pipeline, MalformedInputsWriteNothing) {
  const std::string good = EncodeRadiance(HdrQuadrants(64, 16), Scanlines::Rle);
  const std::pair<const char*, std::string> inputs[] = {
      {"empty", ""},
      {"not radiance", "P6\n2 2\n255\n............"},
      {"header only", RadianceHeaderText(64, 16)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"negative size",
       "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y -5 +X 10\n" + std::string(200, 'x')},
      {"huge claim", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2000000000 +X 2000000000\n" +
                         std::string(64, '\2')},
      {"garbage", std::string(4096, '\xA5')},
  };
  const std::string old = out_ / "broken.png";
  ASSERT_TRUE(WriteWholeFile(old, "old", 3));
  for (const auto& [name, bytes] : inputs) {
    SCOPED_TRACE(name);
    const std::string path = in_ / "broken.hdr";
    ASSERT_TRUE(WriteBytes(path, bytes));
    job_.outputPath = "previous";
    EXPECT_FALSE(Convert(path, "png"));
    EXPECT_EQ(job_.outputPath, "previous") << "no name is computed for an unreadable file";
    EXPECT_EQ(ReadFileBytes(old), "old");
    EXPECT_EQ(ListFolder(out_.path()).size(), 1u);
  }
  EXPECT_FALSE(Convert(in_ / "does-not-exist.hdr", "png"));
}

// FreeImage's tone mapper refuses images under 32 pixels on a side; they convert all the same,
// at their own size, a resize down to 16 x 16 included.
TEST_F(Pipeline, ImagesTooSmallForTheOperatorConvert) {
  const std::pair<int, int> sizes[] = {{31, 40}, {40, 31}, {1, 1}, {7, 3}, {2000, 2}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ASSERT_TRUE(Convert(WriteInput("tiny.hdr", HdrQuadrants(w, h)), "png"));
    EXPECT_EQ(Identify(job_.outputPath, "%w %h"), std::to_string(w) + " " + std::to_string(h));
  }
  auto& transform = settings_.Transform;
  transform.DoImageResize = 1;
  transform.ImageWidth = transform.ImageHeight = 16;
  transform.ImageWidthUnit = transform.ImageHeightUnit = 0;  // pixels
  transform.KeepAspectRatio = 0;
  ASSERT_TRUE(Convert(WriteInput("resized.hdr", HdrQuadrants(64, 48)), "png"));
  EXPECT_EQ(Identify(job_.outputPath, "%w %h"), "16 16");
}

// A failed file names the step that failed, with the system's reason where there is one, and
// leaves nothing in the output folder but what was there.
TEST_F(Pipeline, FailuresNameTheirCause) {
  const std::string picture = WriteInput("picture.hdr", HdrQuadrants(40, 32));
  std::string garbage = in_ / "garbage.hdr";
  ASSERT_TRUE(WriteBytes(garbage, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\nnot a size line\n"));
  const std::string wide = WriteInput("wide.hdr", HdrQuadrants(40000, 2));
  const std::string oblong = WriteInput("oblong.hdr", HdrQuadrants(40, 20));
  const std::string tiny = WriteInput("tiny.hdr", HdrQuadrants(8, 8));
  struct Case {
    const char* name;
    std::string input;
    const char* ext;
    std::function<void()> prepare;
    ConvertStep step;
    int systemError;     // checked where not -1
    std::string detail;  // what the step said of it
  };
  const std::string notAResolution =
      "the resolution line is not of the form \"-Y height +X width\"";
  const Case cases[] = {
      {"missing input", in_ / "missing.hdr", "png", nullptr, ConvertStep::Read, ENOENT, ""},
      {"garbage header", garbage, "png", nullptr, ConvertStep::Header, 0, notAResolution},
      {"picture wider than the reader takes", wide, "png", nullptr, ConvertStep::TooLarge, 0, ""},
      // The system would read both names only up to the NUL: picture.hdr, out/picture.
      {"input name holding a NUL", picture + std::string("\0.hdr", 5), "png", nullptr,
       ConvertStep::Read, EINVAL, ""},
      {"output name holding a NUL", picture, "png",
       [this] { settings_.Advanced.FilenameMask = std::string("picture\0.%ext%", 14); },
       ConvertStep::Replace, EINVAL, ""},
      // FreeImage's own words for what its encoder refused.
      {"gif at 24 bits", picture, "gif", [this] { settings_.Output.GIFBPP = 24; },
       ConvertStep::Save, -1, "Only 1, 4, or 8 bpp images supported"},
      {"icon that is not square", oblong, "ico", nullptr, ConvertStep::Save, 0,
       "the icon is not square (40 x 20 pixels); icons take 16 x 16 to 256 x 256"},
      {"icon too small", tiny, "ico", nullptr, ConvertStep::Save, 0,
       "the icon is too small (8 x 8 pixels); icons take 16 x 16 to 256 x 256"},
      {"missing output folder", picture, "png", [this] { run_.outputFolder = out_ / "missing/"; },
       ConvertStep::Save, -1, ""},
      {"output name taken by a folder", picture, "png",
       [this] { ASSERT_TRUE(MakeFolder(out_ / "picture.png")); }, ConvertStep::Replace, EISDIR, ""},
      {"text watermark without its font", picture, "png",
       [this] { settings_.Watermark.DoWatermark = 1; }, ConvertStep::Watermark, 0, ""},
      {"output over its own input", picture, "hdr", [this] { run_.outputFolder = in_.path(); },
       ConvertStep::OutputIsInput, 0, ""},
      {"output over its input through a link", picture, "hdr",
       [this] {
         ASSERT_EQ(symlink(in_.path().c_str(), (out_ / "link").c_str()), 0);
         run_.outputFolder = out_ / "link/";
       },
       ConvertStep::OutputIsInput, 0, ""},
      {"watermark picture that does not load", picture, "png",
       [this] {
         settings_.Watermark.DoWatermark = 2;
         settings_.Watermark.Image = in_ / "no-such-picture.png";
       },
       ConvertStep::Watermark, 0, ""},
  };
  const std::vector<std::string> inputs = ListFolder(in_.path());
  const std::string pictureBytes = ReadFileBytes(picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_ = DefaultSettings();
    run_ = RunContext{};
    run_.outputFolder = out_.path();
    job_ = FileJob{};
    if (c.prepare) c.prepare();
    const std::vector<std::string> before = ListFolder(out_.path());
    EXPECT_FALSE(Convert(c.input, c.ext));
    EXPECT_EQ(job_.status.failed, c.step);
    if (c.step == ConvertStep::TooLarge) {
      EXPECT_EQ(job_.status.width, 40000);
      EXPECT_EQ(job_.status.height, 2);
    }
    if (c.systemError != -1) {
      EXPECT_EQ(job_.status.systemError, c.systemError);
    }
    EXPECT_EQ(job_.status.detail, c.detail);
    EXPECT_EQ(ListFolder(out_.path()), before);
    EXPECT_TRUE(job_.temporaryPath.empty()) << job_.temporaryPath;
    EXPECT_EQ(ListFolder(in_.path()), inputs) << "the inputs stay as they were";
    EXPECT_EQ(ReadFileBytes(picture), pictureBytes);
    RemoveFile(out_ / "link");
  }
}

// %bpp% names the depth the file is written at, the automatic one resolved for it included.
TEST_F(Pipeline, BppTokenNamesTheDepthOfTheFile) {
  const std::string input = WriteInput("depth.hdr", HdrQuadrants(40, 32));
  settings_.Advanced.FilenameMask = "%filename%_%bpp%.%ext%";
  const std::tuple<const char*, int32_t, const char*> cases[] = {
      {"png", 0, "depth_48.png"}, {"jpg", 0, "depth_24.jpg"}, {"png", 8, "depth_8.png"}};
  for (const auto& [ext, pngDepth, name] : cases) {
    SCOPED_TRACE(name);
    settings_.Output.PNGBPP = pngDepth;
    ASSERT_TRUE(Convert(input, ext));
    EXPECT_EQ(job_.outputPath, out_ / name);
    EXPECT_TRUE(IsFile(job_.outputPath));
  }
}

// The watermark text is drawn with its tokens expanded for each file.
TEST_F(Pipeline, WatermarkTokensAreExpandedForTheFile) {
  const std::string input = WriteInput("marked.hdr", HdrQuadrants(120, 90));
  auto& watermark = settings_.Watermark;
  watermark.DoWatermark = 1;
  run_.watermarkFont = LoadWatermarkFont(watermark);
  ASSERT_NE(run_.watermarkFont, nullptr);
  auto convertAs = [&](const char* mask, const std::string& text) {
    settings_.Advanced.FilenameMask = mask;
    watermark.Text = text;
    EXPECT_TRUE(Convert(input, "png"));
    return ReadBack(job_.outputPath).rgb;
  };
  const std::vector<uint8_t> expanded = convertAs("tokens.%ext%", "%WIDTH%x%Height%");
  const std::vector<uint8_t> literal = convertAs("literal.%ext%", "120x90");
  const std::vector<uint8_t> other = convertAs("other.%ext%", "121x90");
  ASSERT_FALSE(expanded.empty());
  EXPECT_TRUE(expanded == literal);
  EXPECT_FALSE(expanded == other);
}

TEST_F(Pipeline, EnsureOutputFolderCreatesEachLevel) {
  EnsureOutputFolder(run_.outputFolder, "a/b/");
  EXPECT_TRUE(IsFolder(out_ / "a/b/"));
  settings_.Advanced.KeepSubfolders = 1;
  job_.relativeFolder = "a/b/";
  ASSERT_TRUE(Convert(WriteInput("deep.hdr", HdrQuadrants(32, 32)), "png"));
  EXPECT_EQ(job_.outputPath, out_ / "a/b/deep.png");
  EXPECT_TRUE(IsFile(job_.outputPath));
}

// Real pictures from public repositories all convert with the defaults, the one that opens
// with ten spaces where the signature line would be included (the format allows that).
TEST_F(Pipeline, RealFiles) {
  const std::string folder = std::string(LUMAPORT_REAL_HDR) + "/";
  ASSERT_TRUE(IsFolder(folder)) << "no folder of real files at " << folder;
  const char* const files[] = {
      "newport_loft.hdr",     "rad_vase.hdr",
      "rad_flower.hdr",       "mx_goegap_irradiance.hdr",
      "kde_rgb-portrait.hdr", "imagers_scale.hdr",
      "imagers_rgbr4x4.hdr",  "kde_fake_earth_badmagic.hdr",
  };
  for (const std::string name : files) {
    for (const char* ext : {"png", "jpg"}) {
      SCOPED_TRACE(name + " to " + ext);
      const std::string output = out_ / (name.substr(0, name.rfind('.')) + "." + ext);
      EXPECT_TRUE(Convert(folder + name, ext)) << LastImageLibraryMessage();
      EXPECT_EQ(job_.status.failed, ConvertStep::None);
      EXPECT_TRUE(ReadBack(output).ok());
    }
  }
}

}  // namespace
