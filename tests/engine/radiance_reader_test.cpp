// The Radiance reader: FreeImage's floats wherever FreeImage reads a file, every orientation
// and kind of scanline, the headers FreeImage refuses, XYZE, and what must fail. Also the
// test writer the other tests rely on.
#include "radiance_reader.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "bad_radiance.h"
#include "files.h"
#include "image_ptr.h"
#include "radiance_patterns.h"
#include "radiance_writer.h"
#include "temp_folder.h"

namespace {

// Checks a Radiance (.hdr) reader against FreeImage's own HDR loader and against hand-made byte
// strings, and also checks the test writer that produces most of those bytes. Files come from
// EncodeRadiance and EncodeRadianceScanlines, from real files on disk or from strings built here.
// They are read from memory or from a path and compared float for float with FreeImage_Load
// through SameFloats, which works on top-down copies of the FIT_RGBF rows. Files FreeImage refuses
// are compared with a twin it accepts. Files that must fail are checked for their RadianceFailure,
// their detail text, the size they report and whether ReadRadianceSizeFromMemory still succeeds.
// kHead is the shortest header used here: signature, FORMAT line and the blank line that ends it,
// ready for a resolution line.
const char kHead[] = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n";

// Reads a byte string as a whole file in memory. The returned ImagePtr owns the bitmap and is null
// on failure, with the reason and any claimed size left in result.
ImagePtr ReadBytes(const std::string& bytes, RadianceResult& result) {
  return ImagePtr(
      ReadRadianceFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), result));
}

// For tests that only ask whether a picture came back, not why one did not.
ImagePtr ReadBytes(const std::string& bytes) {
  RadianceResult result;
  return ReadBytes(bytes, result);
}

// FreeImage's own reading of bytes, through a file as the pipeline once did.
ImagePtr FreeImageRead(const std::string& bytes) {
  // FreeImage_Load only takes a path, so the bytes go through a file in a temporary folder.
  TempFolder folder;
  const std::string path = folder / "freeimage.hdr";
  // A failed write gives null, which the caller's ASSERT_TRUE then reports the same way as a
  // refusal by FreeImage.
  if (!WriteBytes(path, bytes)) return nullptr;
  return ImagePtr(FreeImage_Load(FIF_HDR, path.c_str(), 0));
}

// The floats of a 96-bit image, top row first.
std::vector<float> TopDownFloats(FIBITMAP* image) {
  // Assumes a FIT_RGBF bitmap: 12 bytes per pixel, three 4-byte floats.
  const int width = static_cast<int>(FreeImage_GetWidth(image));
  const int height = static_cast<int>(FreeImage_GetHeight(image));
  // The size_t cast comes before the multiplication so large pictures such as 1500 x 700 x 3 do
  // not overflow int.
  std::vector<float> floats(static_cast<size_t>(width) * height * 3);
  // FreeImage keeps rows bottom-up, so row y of the result is scanline height - 1 - y; with height
  // 8, row 0 comes from scanline 7. Only width * 12 bytes are copied, so any padding at the end of
  // FreeImage's rows is left out.
  for (int y = 0; y < height; ++y)
    std::memcpy(&floats[static_cast<size_t>(y) * width * 3],
                FreeImage_GetScanLine(image, height - 1 - y), size_t{12} * width);
  return floats;
}

// What the image's pixels read back as after their RGBE encoding, top row first.
std::vector<float> RgbeFloats(const FloatImage& image) {
  // Same layout as image.rgb, three floats per pixel. Each pixel goes through FloatToRgbe and back
  // through RgbeToFloat, so the expectation carries exactly the rounding of the bytes written to
  // the file.
  std::vector<float> floats(image.rgb.size());
  for (size_t i = 0; i < floats.size(); i += 3)
    RgbeToFloat(FloatToRgbe(&image.rgb[i]), &floats[i]);
  return floats;
}

// Empty when both images are FIT_RGBF of the same size with the same bits in every float;
// otherwise what differs first.
std::string SameFloats(FIBITMAP* got, FIBITMAP* expected) {
  // If both are null, "no image read" is what gets reported.
  if (!got || !expected) return got ? "no image expected" : "no image read";
  // Only got's type is checked; expected always comes from FreeImage's HDR loader here.
  if (FreeImage_GetImageType(got) != FIT_RGBF) return "not a 96-bit float image";
  const unsigned width = FreeImage_GetWidth(got), height = FreeImage_GetHeight(got);
  if (width != FreeImage_GetWidth(expected) || height != FreeImage_GetHeight(expected))
    return "size " + std::to_string(width) + "x" + std::to_string(height) + ", expected " +
           std::to_string(FreeImage_GetWidth(expected)) + "x" +
           std::to_string(FreeImage_GetHeight(expected));
  // Both images are flattened top-down, so index i means the same pixel and channel in each.
  const std::vector<float> a = TopDownFloats(got), b = TopDownFloats(expected);
  // memcmp compares bits rather than values, so +0 and -0 count as different and two NaNs with the
  // same bits count as equal.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
      return "pixel (" + std::to_string(i / 3 % width) + ", " + std::to_string(i / 3 / width) +
             ") channel " + std::to_string(i % 3) + ": " + std::to_string(a[i]) + ", expected " +
             std::to_string(b[i]);
  return "";
}

// The gradient with a few pixels the encoder must treat specially: black, negative, NaN, and
// a run of equal pixels long enough for run-length runs in the mantissas.
FloatImage RoundTripImage(int width, int height) {
  // The first three pixels, at the start of rgb, become black, a negative red and a NaN red.
  FloatImage image = MakeHdrGradient(width, height);
  const float special[][3] = {{0, 0, 0}, {-1.0f, 2.0f, 0.5f}, {NAN, 1.0f, 1.0f}};
  // The bound on width * height keeps a 1 x 1 image to the black pixel alone.
  for (int i = 0; i < 3 && i < width * height; ++i)
    for (int c = 0; c < 3; ++c)
      image.rgb[static_cast<size_t>(i) * 3 + c] = special[i][c];
  // Up to 20 pixels of one colour on the bottom row, starting a third of the way in. With width 91
  // that is x = 30 to 49; with width 1 it is x = 0 only.
  for (int x = width / 3; x < width / 3 + 20 && x < width; ++x) {
    float* p = image.At(x, height - 1);
    p[0] = 3.0f, p[1] = 0.25f, p[2] = 1000.0f;
  }
  return image;
}

// A picture that no flip or turn maps onto itself, with a block of one colour wide enough
// for old-style runs of more than 255 pixels along its rows.
FloatImage AsymmetricImage(int width, int height) {
  FloatImage image = MakeHdrGradient(width, height);
  // The block covers rows height/6 to height-5 and columns 10 to width-11. For 300 x 37 that is
  // rows 6 to 32 with 280 equal pixels per row, which is over 255.
  for (int y = height / 6; y < height - 4; ++y)
    for (int x = 10; x < width - 10; ++x) {
      float* p = image.At(x, y);
      p[0] = 3.0f, p[1] = 0.25f, p[2] = 1000.0f;
    }
  // Top-left red, top-right green and bottom-left blue, each at 100. Every flip or turn moves at
  // least one of them to a corner holding a different colour.
  const float corners[][3] = {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
  for (int c = 0; c < 3; ++c) {
    image.At(0, 0)[c] = corners[0][c];
    image.At(width - 1, 0)[c] = corners[1][c];
    image.At(0, height - 1)[c] = corners[2][c];
  }
  return image;
}

// Scanlines of runs only: the fewest bytes a run-length file of this size can have.
std::string MinimalRleScanlines(int width, int height) {
  // The new-style marker: 2, 2, then the width as a high and a low byte.
  std::string line = {2, 2, static_cast<char>(width >> 8), static_cast<char>(width & 0xFF)};
  for (int channel = 0; channel < 4; ++channel)
    for (int left = width; left > 0; left -= 127) {
      line += static_cast<char>(128 + (left < 127 ? left : 127));
      line += '\0';
    }
  std::string all;
  all.reserve(line.size() * height);
  for (int y = 0; y < height; ++y)
    all += line;
  return all;
}

// A test name from a case name: "+" and "-" of resolution lines kept apart.
std::string TestName(const char* name) {
  // Test names may hold only letters, digits and underscores. "+" and "-" become P and M so that
  // "-Y" and "+Y" cases get different names; any other character becomes "_", so "91x27 rle"
  // becomes "91x27_rle".
  std::string out;
  for (const char* p = name; *p; ++p)
    out += std::isalnum(static_cast<unsigned char>(*p)) ? *p
           : *p == '+'                                  ? 'P'
           : *p == '-'                                  ? 'M'
                                                        : '_';
  return out;
}

// ---------------------------------------------------------------------------------------
// The test writer.

TEST(RadianceWriter, RunLengthScanlinesOnlyWhereTheFormatAllowsThem) {
  // Every scanline of an RLE file starts with its marker and the width.
  const FloatImage image = RoundTripImage(91, 27);
  // Both encodings hold the same picture.
  const std::string rle = EncodeRadianceScanlines(image, Scanlines::Rle);
  const std::string flat = EncodeRadianceScanlines(image, Scanlines::Flat);
  // Flat scanlines are bare 4-byte RGBE pixels with no marker: 91 * 27 * 4 bytes.
  ASSERT_EQ(flat.size(), 91u * 27 * 4);
  // Width 91 is 0x005b, high byte first.
  EXPECT_EQ(rle.substr(0, 4), std::string("\x02\x02\x00\x5b", 4));
  // Here RLE only has to come out shorter than flat; the exact byte counts are checked on the
  // flat-coloured image below.
  EXPECT_LT(rle.size(), flat.size());

  // A flat-coloured image is almost all runs: a few bytes per channel and scanline.
  FloatImage even(1000, 4);
  for (float& v : even.rgb)
    v = 2.5f;
  // 1000 pixels per channel need 7 runs of 127 (889) and one of 111, so 8 runs of 2 bytes. Each of
  // the 4 rows is then 4 marker bytes + 4 channels * 16 = 68 bytes.
  EXPECT_EQ(EncodeRadianceScanlines(even, Scanlines::Rle).size(), 4u * (4 + 4 * 8 * 2));
  // Old-style: one pixel, then 999 repeats as two run pixels (231, then 3 << 8).
  EXPECT_EQ(EncodeRadianceScanlines(even, Scanlines::OldRle).size(), 4u * 3 * 4);
  // Bytes 4 to 11 of the first row: the two run pixels after the first, real pixel.
  EXPECT_EQ(EncodeRadianceScanlines(even, Scanlines::OldRle).substr(4, 8),
            std::string("\1\1\1\xe7\1\1\1\3", 8));

  // Too narrow or too wide for runs: the same bytes as flat.
  for (int width : {7, 32768}) {
    const FloatImage line = MakeHdrGradient(width, 1);
    EXPECT_EQ(EncodeRadianceScanlines(line, Scanlines::Rle),
              EncodeRadianceScanlines(line, Scanlines::Flat))
        << width;
  }
}

// Worked case: for {1, 0.5, 0.25} the largest channel 1.0 is 0.5 * 2^1, so the exponent byte is 1
// + 128 = 129. Each channel is scaled by 0.5 * 256 / 1.0 = 128, giving 128, 64 and 32.
TEST(RadianceWriter, RgbeEncodingOfSpecialValues) {
  struct Case {
    float rgb[3];
    Rgbe expected;
  };
  // For {5000, 0.001, 1}: 5000 = 0.61 * 2^13, so the exponent byte is 141 and the scale is 0.61 *
  // 256 / 5000 = 0.03125. That gives 156.25, truncated to 156, and 0.001 and 1 both fall to 0.
  // Negative and NaN channels are written as 0.
  const Case cases[] = {
      {{1.0f, 0.5f, 0.25f}, {128, 64, 32, 129}},
      {{0.0f, 0.0f, 0.0f}, {0, 0, 0, 0}},
      {{-3.0f, 1.0f, NAN}, {0, 128, 0, 129}},
      {{1e-35f, 0.0f, 0.0f}, {0, 0, 0, 0}},         // below the smallest exponent
      {{3e38f, 1.0f, 0.0f}, {255, 255, 255, 255}},  // above the largest: saturated
      {{INFINITY, 1.0f, 0.0f}, {255, 255, 255, 255}},
      {{5000.0f, 0.001f, 1.0f}, {156, 0, 0, 141}},
  };
  for (const Case& c : cases) {
    const Rgbe got = FloatToRgbe(c.rgb);
    // The four bytes are gathered into vectors so that one EXPECT compares all of them and prints
    // both sides whole.
    EXPECT_EQ((std::vector<int>{got.r, got.g, got.b, got.e}),
              (std::vector<int>{c.expected.r, c.expected.g, c.expected.b, c.expected.e}))
        << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
  }
}

// ---------------------------------------------------------------------------------------
// Wherever FreeImage reads a file, the reader gives the very same floats.

struct FreeImageCase {
  // Becomes the test's name through CaseName and is what PrintTo shows.
  std::string name;
  // A whole file: header, resolution line and scanlines.
  std::string bytes;
};

// gtest prints a failing parameter through this overload; printing only the name keeps megabytes
// of pixel bytes out of the log.
void PrintTo(const FreeImageCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<FreeImageCase> FreeImageCases() {
  std::vector<FreeImageCase> cases;
  // 1 x 1 and 7 x 3 are narrower than run-length scanlines allow, 8 is the narrowest width that
  // allows them, and 32767 is the widest. 403 x 511 has odd sides, and 2048 x 16 has rows longer
  // than 255.
  const std::pair<int, int> sizes[] = {{1, 1},     {7, 3},     {8, 2},    {91, 27},
                                       {403, 511}, {2048, 16}, {32767, 2}};
  // Every size in both flat and run-length form, with RoundTripImage's special pixels.
  for (const auto& [w, h] : sizes)
    for (Scanlines scanlines : {Scanlines::Flat, Scanlines::Rle})
      cases.push_back({std::to_string(w) + "x" + std::to_string(h) +
                           (scanlines == Scanlines::Rle ? " rle" : " flat"),
                       EncodeRadiance(RoundTripImage(w, h), scanlines)});
  // Scanlines without a header, for the cases below that write their own header with the matching
  // "-Y 8 +X 64".
  const std::string picture = EncodeRadianceScanlines(MakeHdrGradient(64, 8), Scanlines::Rle);
  cases.push_back({"bytes after the last scanline",
                   EncodeRadiance(MakeHdrGradient(64, 8), Scanlines::Rle) + "trailing bytes"});
  cases.push_back({"#?RGBE signature", "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 64\n" + picture});
  cases.push_back({"exposure, gamma and primaries",
                   "#?RADIANCE\n# Made by a renderer\nSOFTWARE=ra_ppm -r\nEXPOSURE=4\nGAMMA=2.2\n"
                   "PRIMARIES=0.64 0.33 0.3 0.6 0.15 0.06 0.3127 0.329\n"
                   "FORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 64\n" +
                       picture});
  // 256 rows of 256 pixels: row e holds exponent byte e with every mantissa m, so all 65536
  // exponent and mantissa pairs appear.
  cases.push_back({"every mantissa and exponent, unnormalised ones included", [] {
                     std::string pixels;
                     for (int e = 0; e < 256; ++e)
                       for (int m = 0; m < 256; ++m) {
                         // Neither a run-length marker nor an old-style run at a row's start.
                         const int r = m == 0 ? 200 : m;
                         // Red is m, green 255 - m and blue m XOR 0x55, so the three channels
                         // never share the same sequence.
                         pixels += {static_cast<char>(r), static_cast<char>(255 - m),
                                    static_cast<char>(m ^ 0x55), static_cast<char>(e)};
                       }
                     // Flat scanlines.
                     return kHead + std::string("-Y 256 +X 256\n") + pixels;
                   }()});
  // LUMAPORT_REAL_HDR names a folder of real pictures; every .hdr file in it becomes a case under
  // its own file name.
  for (const std::string& name : ListFolder(LUMAPORT_REAL_HDR)) {
    // FreeImage refuses this one for its first line; see NoSignature below.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".hdr" ||
        name == "kde_fake_earth_badmagic.hdr")
      continue;
    cases.push_back({name, ReadFileBytes(std::string(LUMAPORT_REAL_HDR) + "/" + name)});
  }
  return cases;
}

// One test per FreeImageCase.
class SameAsFreeImage : public ::testing::TestWithParam<FreeImageCase> {};

// The same file on disk goes through ReadRadiance and FreeImage_Load, and its bytes also go
// through the memory reader; both of ours must match FreeImage bit for bit.
TEST_P(SameAsFreeImage, BitForBit) {
  const FreeImageCase& c = GetParam();
  // An empty string would mean a real file could not be read, not a case worth comparing.
  ASSERT_FALSE(c.bytes.empty());
  TempFolder folder;
  const std::string path = folder / "case.hdr";
  ASSERT_TRUE(WriteBytes(path, c.bytes));
  RadianceResult result;
  ImagePtr ours(ReadRadiance(path, result));
  // The failure kind is printed as a number when no image came back.
  ASSERT_TRUE(ours) << static_cast<int>(result.failure);
  // 96 bits per pixel: three 32-bit floats.
  EXPECT_EQ(FreeImage_GetBPP(ours.get()), 96u);
  ImagePtr theirs(FreeImage_Load(FIF_HDR, path.c_str(), 0));
  ASSERT_TRUE(theirs);
  EXPECT_EQ(SameFloats(ours.get(), theirs.get()), "");
  ImagePtr fromMemory(ReadBytes(c.bytes));
  EXPECT_EQ(SameFloats(fromMemory.get(), theirs.get()), "");
}

// Serves both FreeImageCase and RefusedCase, each of which has a string name.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return TestName(param.param.name.c_str());
}

// FreeImageCases() runs when the suite is instantiated, before any test, so every picture,
// including 32767 x 2, is encoded then.
INSTANTIATE_TEST_SUITE_P(Files, SameAsFreeImage, ::testing::ValuesIn(FreeImageCases()),
                         CaseName<FreeImageCase>);

// Matching FreeImage alone would not show the floats are right, so here they must equal the
// encoded pixels decoded again.
TEST(RadianceValues, GeneratedPicturesReadAsWritten) {
  // The other half of the comparison: the floats are the encoded pixels, exactly.
  for (Scanlines scanlines : {Scanlines::Flat, Scanlines::Rle}) {
    const FloatImage image = RoundTripImage(91, 27);
    ImagePtr read = ReadBytes(EncodeRadiance(image, scanlines));
    ASSERT_TRUE(read);
    // operator== on the vectors compares values, and both sides come from the same RGBE bytes.
    EXPECT_TRUE(TopDownFloats(read.get()) == RgbeFloats(image));
  }
}

// ---------------------------------------------------------------------------------------
// Orientations and kinds of scanline.

TEST(RadianceOrientation, EveryOrientationAndEncodingGivesTheUprightPicture) {
  // Scanlines of 37 and of 300 pixels: run-length either way, old-style runs past 255.
  const FloatImage image = AsymmetricImage(300, 37);
  const std::vector<float> expected = RgbeFloats(image);
  // FreeImage's reading of the plain flat file is the upright reference.
  ImagePtr freeImage = FreeImageRead(EncodeRadiance(image, Scanlines::Flat));
  ASSERT_TRUE(freeImage);
  // Checks the reference against the encoded pixels first, so that matching it later means
  // matching the picture.
  ASSERT_TRUE(TopDownFloats(freeImage.get()) == expected);
  // The writer lays the pixels out in each orientation; the reader must undo that and give back
  // the same upright floats.
  for (const Orientation& orientation : AllOrientations())
    for (Scanlines scanlines : {Scanlines::Flat, Scanlines::Rle, Scanlines::OldRle}) {
      const std::string bytes = EncodeRadiance(image, scanlines, orientation);
      // The scanline kind is printed as its enum number.
      SCOPED_TRACE(OrientationName(orientation) + " " +
                   std::to_string(static_cast<int>(scanlines)));
      if (scanlines == Scanlines::OldRle) {
        // Shows that old-style runs were really written, rather than the same bytes as flat.
        EXPECT_LT(bytes.size(), EncodeRadiance(image, Scanlines::Flat, orientation).size());
      }
      ImagePtr read = ReadBytes(bytes);
      EXPECT_EQ(SameFloats(read.get(), freeImage.get()), "");
    }
}

// Each flat pixel is grey with mantissa 128 + k and exponent 129, which decodes to about 1 +
// k/128. Multiplying by 128, truncating and taking 128 away gives k back.
TEST(RadianceOrientation, HandMadeColumnsAndMirroredRows) {
  // Pixel k of the file is grey level 128 + k; the picture's rows are given top to bottom.
  struct Case {
    const char* resolution;
    int width, height;
    std::vector<int> upright;  // the k of each pixel
  };
  const Case cases[] = {
      {"-Y 2 +X 3", 3, 2, {0, 1, 2, 3, 4, 5}},
      {"-Y 2 -X 3", 3, 2, {2, 1, 0, 5, 4, 3}},
      {"+Y 2 +X 3", 3, 2, {3, 4, 5, 0, 1, 2}},
      // Columns from the left, each from the bottom up.
      {"+X 2 +Y 3", 2, 3, {2, 5, 1, 4, 0, 3}},
      // Columns from the right, each from the top down.
      {"-X 2 -Y 3", 2, 3, {3, 0, 4, 1, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    // Six flat pixels of 4 bytes follow the resolution line.
    std::string bytes = kHead + std::string(c.resolution) + "\n";
    for (int k = 0; k < 6; ++k)
      bytes += {static_cast<char>(128 + k), static_cast<char>(128 + k), static_cast<char>(128 + k),
                static_cast<char>(129)};
    ImagePtr read = ReadBytes(bytes);
    ASSERT_TRUE(read);
    // For the column-first lines the sides still follow their axes: "+X 2 +Y 3" is 2 wide and 3
    // high.
    ASSERT_EQ(static_cast<int>(FreeImage_GetWidth(read.get())), c.width);
    ASSERT_EQ(static_cast<int>(FreeImage_GetHeight(read.get())), c.height);
    const std::vector<float> floats = TopDownFloats(read.get());
    std::vector<int> got;
    for (size_t i = 0; i < floats.size(); i += 3)
      got.push_back(static_cast<int>(floats[i] * 128) - 128);
    EXPECT_EQ(got, c.upright);
  }
}

TEST(RadianceOrientation, QuadrantsStayInPlaceThroughFattalToneMapping) {
  // Orientation{} and two other orientations, at sizes from square to odd and tall.
  for (const auto& [w, h, orientation] :
       {std::tuple{32, 32, Orientation{}}, std::tuple{91, 64, Orientation{true, true, false}},
        std::tuple{403, 511, Orientation{false, true, false}}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + OrientationName(orientation));
    ImagePtr hdr =
        ReadBytes(EncodeRadiance(MakeOrientationPattern(w, h), Scanlines::Rle, orientation));
    ASSERT_TRUE(hdr);
    // FreeImage's Fattal tone mapper, with colour saturation 0.5 and attenuation 0.85, turns the
    // 96-bit picture into 24-bit RGB.
    ImagePtr mapped(FreeImage_TmoFattal02(hdr.get(), 0.5, 0.85));
    ASSERT_TRUE(mapped);
    ASSERT_EQ(FreeImage_GetBPP(mapped.get()), 24u);
    // topDown wraps a 24-bit bitmap as a PixelAt taking top-down coordinates. It reads 3 bytes per
    // pixel from FreeImage's bottom-up scanlines and picks the channels with FI_RGBA_*, since
    // FreeImage's byte order follows the platform.
    const auto topDown = [&](FIBITMAP* image) -> PixelAt {
      // Captures only the bitmap pointer; mapped stays alive until the checks are done.
      return [image](int x, int y) {
        const unsigned height = FreeImage_GetHeight(image);
        const BYTE* p = FreeImage_GetScanLine(image, static_cast<int>(height) - 1 - y) + x * 3;
        return Rgb8{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]};
      };
    };
    EXPECT_EQ(CheckOrientation(topDown(mapped.get()), w, h), "");
    // The check sees what goes wrong: upside down.
    FreeImage_FlipVertical(mapped.get());
    EXPECT_EQ(QuadrantLayout(topDown(mapped.get()), w, h), "BYRG");
  }
}

// ---------------------------------------------------------------------------------------
// Files FreeImage refuses or misreads: each reads as a twin FreeImage takes.

struct TwinCase {
  // Shown through SCOPED_TRACE when a case fails.
  const char* name;
  std::string bytes;
  std::string twin;  // the same picture as FreeImage reads it
};

std::vector<TwinCase> TwinCases() {
  // 64 x 8, so every twin below uses the resolution "-Y 8 +X 64".
  const FloatImage image = RoundTripImage(64, 8);
  const std::string rle = EncodeRadianceScanlines(image, Scanlines::Rle);
  const std::string flat = EncodeRadianceScanlines(image, Scanlines::Flat);
  // The twin of most cases: the same run-length scanlines under the plainest header.
  const std::string plain = kHead + std::string("-Y 8 +X 64\n") + rle;
  // header must end with its own newline; the "\n" added here is the blank line that ends the
  // header. withHeader("") leaves only that blank line.
  const auto withHeader = [&](const std::string& header) {
    return header + "\n-Y 8 +X 64\n" + rle;
  };
  // The header padded with comment lines to exactly size bytes, resolution line included.
  const auto padded = [&](size_t size) {
    // The size counts the signature, the comments, the tail and the resolution line, not the
    // scanlines.
    std::string head = "#?RADIANCE\n";
    const std::string tail = "FORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 64\n";
    // Adds 100-byte comment lines ("# ", 97 bytes, newline) while more than 200 bytes are still
    // missing.
    while (head.size() + tail.size() + 200 < size)
      head += "# " + std::string(97, 'p') + "\n";
    // The last comment line takes the rest. "# " and the newline add 3 bytes, so n = size - head -
    // tail - 3 brings the total to exactly size.
    head += "# " + std::string(size - head.size() - tail.size() - 3, 'p') + "\n";
    return head + tail + rle;
  };
  // The rows of a 64 x 4 picture in kinds of scanline taking turns.
  const FloatImage four = RoundTripImage(64, 4);
  const std::string fourFlat = EncodeRadianceScanlines(four, Scanlines::Flat);
  std::string mixed = kHead + std::string("-Y 4 +X 64\n");
  const Scanlines kinds[] = {Scanlines::OldRle, Scanlines::Rle, Scanlines::Flat, Scanlines::Rle};
  for (int y = 0; y < 4; ++y) {
    FloatImage line(64, 1);
    // Rows are contiguous in rgb, so row y's 64 pixels are the 192 floats starting at At(0, y).
    std::copy(four.At(0, y), four.At(0, y) + 64 * 3, line.rgb.begin());
    // Each row is encoded as a one-row picture of its own kind; only the 4-row resolution line
    // above is shared.
    mixed += EncodeRadianceScanlines(line, kinds[y]);
  }
  // Every twin is plain except for the mixed rows, whose twin is the same 64 x 4 picture in flat
  // scanlines.
  return {
      {"no signature line",
       withHeader("rpict -vf views/south.vf -x 512 -y 512 scene.oct\nFORMAT=32-bit_rle_rgbe\n"),
       plain},
      {"a first line of ten spaces", withHeader("          \nFORMAT=32-bit_rle_rgbe\n"), plain},
      {"no header lines at all", withHeader(""), plain},
      {"no FORMAT line", withHeader("#?RADIANCE\n"), plain},
      {"a header line of 300 bytes",
       withHeader("#?RADIANCE\n# " + std::string(298, 'c') + "\nFORMAT=32-bit_rle_rgbe\n"), plain},
      {"a header of exactly 1 MiB", padded(kRadianceMaxHeaderBytes), plain},
      {"CR LF line ends", "#?RADIANCE\r\nFORMAT=32-bit_rle_rgbe\r\n\r\n-Y 8 +X 64\r\n" + rle,
       plain},
      {"blanks around the FORMAT and in the resolution line",
       "#?RADIANCE \nFORMAT=  32-bit_rle_rgbe \n\n-Y  8 \t+X   64  \n" + rle, plain},
      {"old-style runs",
       kHead + std::string("-Y 8 +X 64\n") + EncodeRadianceScanlines(image, Scanlines::OldRle),
       plain},
      {"scanlines of every kind mixed", mixed, kHead + std::string("-Y 4 +X 64\n") + fourFlat},
  };
}

// Besides the floats, the header-only size reader must agree with the size FreeImage gives the
// twin.
TEST(RadianceHeaders, ReadAsTheirTwinThatFreeImageReads) {
  for (const TwinCase& c : TwinCases()) {
    SCOPED_TRACE(c.name);
    RadianceResult result;
    ImagePtr ours = ReadBytes(c.bytes, result);
    ASSERT_TRUE(ours) << static_cast<int>(result.failure);
    ImagePtr theirs = FreeImageRead(c.twin);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(SameFloats(ours.get(), theirs.get()), "");
    int width = 0, height = 0;
    EXPECT_TRUE(ReadRadianceSizeFromMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                           c.bytes.size(), width, height));
    EXPECT_EQ(width, static_cast<int>(FreeImage_GetWidth(theirs.get())));
    EXPECT_EQ(height, static_cast<int>(FreeImage_GetHeight(theirs.get())));
  }
}

// The real file's first line is ten spaces. "#?RADIANCE" is exactly ten characters, so putting it
// in their place keeps every later byte of the file.
TEST(RadianceHeaders, RealFileWithoutSignatureReadsAsWithIt) {
  const std::string bytes =
      ReadFileBytes(std::string(LUMAPORT_REAL_HDR) + "/kde_fake_earth_badmagic.hdr");
  ASSERT_EQ(bytes.substr(0, 11), std::string(10, ' ') + "\n");
  ImagePtr ours = ReadBytes(bytes);
  ImagePtr theirs = FreeImageRead("#?RADIANCE" + bytes.substr(10));
  ASSERT_TRUE(theirs);
  // Confirms FreeImage read the twin as the 32-pixel-wide picture.
  EXPECT_EQ(FreeImage_GetWidth(theirs.get()), 32u);
  EXPECT_EQ(SameFloats(ours.get(), theirs.get()), "");
}

TEST(RadianceHeaders, XyzePicturesComeOutInRadianceRgb) {
  // XYZ of the equal-energy white, of each primary at its share of the luminance (Radiance's
  // 0.265, 0.670, 0.065), of a colour inside the gamut, and of one outside it.
  const float xyz[][3] = {
      {1.0f, 1.0f, 1.0f},
      {0.64f / 0.33f * 0.265f, 0.265f, 0.03f / 0.33f * 0.265f},
      {0.29f / 0.60f * 0.670f, 0.670f, 0.11f / 0.60f * 0.670f},
      {0.15f / 0.06f * 0.065f, 0.065f, 0.79f / 0.06f * 0.065f},
      {0.5f, 0.4f, 0.3f},
      {0.0f, 1.0f, 0.0f},
  };
  FloatImage image(6, 1);
  for (int x = 0; x < 6; ++x)
    std::copy(xyz[x], xyz[x] + 3, image.At(x, 0));
  // The XYZ values go in the RGB slots and are encoded as usual; only the FORMAT line says they
  // are XYZ.
  ImagePtr read = ReadBytes("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 6\n" +
                            EncodeRadianceScanlines(image, Scanlines::Flat));
  ASSERT_TRUE(read);
  const std::vector<float> rgb = TopDownFloats(read.get());
  // Only the first four pixels have exact answers: white, then the three primaries. The 0.02
  // allows for 8-bit mantissas and the conversion.
  const float expected[][3] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(rgb[x * 3 + c], expected[x][c], 0.02) << "pixel " << x << " channel " << c;
  // Inside the gamut: positive, with Radiance's luminance the Y it was given.
  const float* inside = &rgb[12];
  EXPECT_GT(std::min({inside[0], inside[1], inside[2]}), 0.1f);
  // Radiance's luminance weights applied to the result give back the Y of 0.4 that went in.
  EXPECT_NEAR(0.265f * inside[0] + 0.670f * inside[1] + 0.065f * inside[2], 0.4f, 0.004f);
  // Outside: what no RGB picture can hold is 0, not negative.
  const float* outside = &rgb[15];
  EXPECT_EQ(outside[0], 0.0f);
  EXPECT_GT(outside[1], 1.0f);
  EXPECT_EQ(outside[2], 0.0f);
}

// ---------------------------------------------------------------------------------------
// What fails, and how.

struct RefusedCase {
  // Becomes the test's name through CaseName.
  std::string name;
  std::string bytes;
  // The failure kind the reader must report.
  RadianceFailure failure;
  std::string detail;  // which check the reader says refused the file
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

// A valid 64 x 1 file whose first scanline's red channel is replaced by channel.
std::string RedChannel64(const std::string& channel) {
  // 0x40 in the marker is width 64, matching the header, so only the red channel's bytes decide
  // the outcome.
  std::string bytes = RadianceHeaderText(64, 1) + std::string("\x02\x02\x00\x40", 4) + channel;
  // Green, blue and exponent each follow as one complete run: 0xc0 is 128 + 64, and 0x80 is the
  // byte repeated.
  for (int c = 0; c < 3; ++c)
    bytes += std::string("\xc0\x80", 2);  // a run of 64
  return bytes;
}

// A flat 10 x 1 file whose pixels after the first are replaced by pixels.
std::string OldStyle10(const std::string& pixels) {
  // A real first pixel, so that 1, 1, 1, n pixels after it are old-style repeats of it.
  const std::string first = "\x80\x40\x20\x81";
  return kHead + std::string("-Y 1 +X 10\n") + first + pixels;
}

std::string Repeat(const std::string& pixel, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += pixel;
  return out;
}

// What the reader says of each hand-made broken file.
const std::map<BadRadiance, std::string> kBadRadianceDetails = {
    {BadRadiance::Empty, "the file is empty"},
    {BadRadiance::Garbage, "line 1 of the header holds binary data, not a Radiance picture's text"},
    {BadRadiance::NotRadiance,
     "line 3 of the header holds binary data, not a Radiance picture's text"},
    {BadRadiance::ForeignSignature, "line 1 of the header is the signature of another format"},
    {BadRadiance::EndlessHeader, "the file ends before the blank line that ends the header"},
    {BadRadiance::OversizeHeader, "the header is longer than 1048576 bytes"},
    {BadRadiance::NoResolution, "the file ends before the resolution line"},
    {BadRadiance::NegativeHeight, "the resolution line is not of the form \"-Y height +X width\""},
    {BadRadiance::NegativeWidth, "the resolution line is not of the form \"-Y height +X width\""},
    {BadRadiance::ZeroSize, "the resolution line gives a side of 0 pixels"},
    {BadRadiance::HugeSize, ""},  // told by its size
    {BadRadiance::RepeatedAxis, "the resolution line gives the Y axis twice"},
    {BadRadiance::ClaimsMorePixels, "scanline 9 of 64: the file ends within it"},
    {BadRadiance::TruncatedPixels, "scanline 8 of 8: the file ends within it"},
    {BadRadiance::OldRunFirst, "scanline 2 of 5: it opens with a repeat of no pixel"},
};

std::vector<RefusedCase> RefusedCases() {
  const RadianceFailure header = RadianceFailure::Header, decode = RadianceFailure::Decode,
                        tooLarge = RadianceFailure::TooLarge;
  // head must include the blank line. The 64 x 8 run-length scanlines that follow are valid, so
  // only the header or resolution line can fail.
  const auto with = [](const std::string& head, const std::string& resolution) {
    return head + resolution + "\n" +
           EncodeRadianceScanlines(MakeHdrGradient(64, 8), Scanlines::Rle);
  };
  const std::string pixel = "\x80\x40\x20\x81";
  const std::string notAResolution =
      "the resolution line is not of the form \"-Y height +X width\"";
  // A scanline cut short.
  const std::string cut = "scanline 1 of 1: the file ends within it";
  // A run longer than what is left of its scanline.
  const std::string runPast = "scanline 1 of 1: a run goes past its end";
  std::vector<RefusedCase> cases = {
      {"FORMAT of another kind", with("#?RADIANCE\nFORMAT=ascii\n\n", "-Y 8 +X 64"), header,
       "line 2 of the header names a pixel format other than 32-bit_rle_rgbe and "
       "32-bit_rle_xyze"},
      {"FORMAT of a scene", with("#?RADIANCE\nFORMAT=Radiance_octree\n\n", "-Y 8 +X 64"), header,
       "line 2 of the header names a pixel format other than 32-bit_rle_rgbe and "
       "32-bit_rle_xyze"},
      {"two FORMAT lines that disagree",
       with("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nFORMAT=32-bit_rle_xyze\n\n", "-Y 8 +X 64"), header,
       "line 3 of the header names another pixel format than before"},
      {"NUL byte in a header line",
       with(std::string("#?RADIANCE\nGAMMA=1") + '\0' + "\nFORMAT=32-bit_rle_rgbe\n\n",
            "-Y 8 +X 64"),
       header, "line 2 of the header holds binary data, not a Radiance picture's text"},
      {"header a byte over 1 MiB",
       "#?RADIANCE\n# " + std::string(kRadianceMaxHeaderBytes - 25, 'p') + "\n\n-Y 8 +X 64\n" +
           EncodeRadianceScanlines(MakeHdrGradient(64, 8), Scanlines::Rle),
       header, "the header is longer than 1048576 bytes"},
      {"sign before a size", with(kHead, "-Y +8 +X 64"), header, notAResolution},
      {"no sign before an axis", with(kHead, "Y 8 +X 64"), header, notAResolution},
      {"blank before the resolution", with(kHead, " -Y 8 +X 64"), header, notAResolution},
      {"words after the resolution", with(kHead, "-Y 8 +X 64 extra"), header, notAResolution},
      {"one axis only", with(kHead, "-Y 8"), header, notAResolution},
      {"zero height", with(kHead, "-Y 0 +X 64"), header,
       "the resolution line gives a side of 0 pixels"},
      {"size beyond 32-bit", with(kHead, "-Y 4294967304 +X 64"), tooLarge, ""},
      {"size of 40 digits", with(kHead, "-Y 8 +X " + std::string(40, '9')), tooLarge, ""},
      {"height above 32767", with(kHead, "-Y 32768 +X 8"), tooLarge, ""},
      {"width above 32767, flat data complete",
       kHead + std::string("-Y 1 +X 32768\n") +
           EncodeRadianceScanlines(MakeHdrGradient(32768, 1), Scanlines::Flat),
       tooLarge, ""},
      {"40000 x 2, flat data complete",
       kHead + std::string("-Y 2 +X 40000\n") +
           EncodeRadianceScanlines(MakeHdrGradient(40000, 2), Scanlines::Flat),
       tooLarge, ""},
      {"pixels above the bound (16384 x 8193)",
       kHead + std::string("-Y 8193 +X 16384\n") + MinimalRleScanlines(16384, 8193), tooLarge, ""},
      {"pixels above the bound, columns first",
       kHead + std::string("+X 16384 -Y 8193\n") + MinimalRleScanlines(8193, 4), tooLarge, ""},
      {"bad second axis after an oversize first", with(kHead, "-Y 40000 X 2"), header,
       notAResolution},
      {"run past the scanline", RedChannel64(std::string("\xc1\x05", 2)), decode, runPast},
      {"zero-length dump", RedChannel64(std::string("\x00\x01", 2)), decode,
       "scanline 1 of 1: it holds a run of no bytes"},
      {"dump past the scanline", RedChannel64(std::string("\x41", 1) + std::string(65, '\1')),
       decode, runPast},
      {"dump cut short", RedChannel64(std::string("\x40", 1) + std::string(60, '\1')), decode, cut},
      {"scanline marker with another width",
       RadianceHeaderText(64, 1) + std::string("\x02\x02\x00\x41", 4) +
           std::string("\xc0\x80\xc0\x80\xc0\x80\xc0\x80", 8),
       decode, "scanline 1 of 1: its run-length marker gives another length"},
      {"runs one scanline short",
       kHead + std::string("-Y 3 +X 381\n") + MinimalRleScanlines(381, 2), decode,
       "scanline 3 of 3: the file ends within it"},
      {"fewer bytes than the scanlines can take",
       kHead + std::string("-Y 3 +X 381\n") + MinimalRleScanlines(381, 2).substr(0, 30), decode,
       "the file is too short for 3 scanlines of 381 pixels"},
      {"old-style run past the scanline", OldStyle10(Repeat(pixel, 3) + "\1\1\1\7"), decode,
       runPast},
      {"old-style runs in a row past the scanline", OldStyle10(std::string("\1\1\1\0\1\1\1\1", 8)),
       decode, runPast},
      {"old-style runs counting past 32 bits",
       OldStyle10(Repeat(std::string("\1\1\1\0", 4), 6) + std::string("\1\1\1\1", 4)), decode,
       runPast},
      {"old-style run opening the picture",
       kHead + std::string("-Y 1 +X 10\n") + Repeat("\1\1\1\1", 1) + Repeat(pixel, 9), decode,
       "scanline 1 of 1: it opens with a repeat of no pixel"},
      {"old-style scanline one pixel short", OldStyle10(Repeat(pixel, 8)), decode, cut},
  };
  for (BadRadiance kind : AllBadRadiance()) {
    // Of the generated broken files, only these three are damaged in the pixel data.
    const bool inData = kind == BadRadiance::ClaimsMorePixels ||
                        kind == BadRadiance::TruncatedPixels || kind == BadRadiance::OldRunFirst;
    // HugeSize is refused for its size, the three above while decoding, and the rest at the
    // header.
    cases.push_back({BadRadianceName(kind), MakeBadRadiance(kind),
                     kind == BadRadiance::HugeSize ? tooLarge
                     : inData                      ? decode
                                                   : header,
                     kBadRadianceDetails.at(kind)});
  }
  // Every orientation and kind of scanline, the last scanline cut short.
  const FloatImage image = AsymmetricImage(40, 12);
  for (const Orientation& orientation : AllOrientations())
    for (Scanlines scanlines : {Scanlines::Flat, Scanlines::Rle, Scanlines::OldRle}) {
      const std::string whole = EncodeRadiance(image, scanlines, orientation);
      // Column-first files have one scanline per column, so 40 of them; row-first files have 12.
      const std::string last = orientation.xMajor ? "40" : "12";
      // Dropping the last 2 bytes cuts only into the final scanline, whatever the orientation or
      // kind.
      cases.push_back({"last scanline cut, " + OrientationName(orientation) + " " +
                           std::to_string(static_cast<int>(scanlines)),
                       whole.substr(0, whole.size() - 2), decode,
                       "scanline " + last + " of " + last + ": the file ends within it"});
    }
  return cases;
}

class RadianceRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RadianceRefused, FailsCleanly) {
  const RefusedCase& c = GetParam();
  RadianceResult result;
  ImagePtr image = ReadBytes(c.bytes, result);
  EXPECT_FALSE(image);
  EXPECT_EQ(static_cast<int>(result.failure), static_cast<int>(c.failure));
  // The detail must match word for word.
  EXPECT_EQ(result.detail, c.detail);
  // A picture over the bounds is told with the size it claims.
  if (c.failure == RadianceFailure::TooLarge) {
    // The reported size must be the claimed one, and over at least one bound.
    EXPECT_TRUE(result.width > kRadianceMaxSide || result.height > kRadianceMaxSide ||
                result.width * result.height > kRadianceMaxPixels)
        << result.width << " x " << result.height;
  }
  // The size of a picture whose header passes is known before its pixels are read.
  int width = 0, height = 0;
  // The size reader succeeds exactly when the header passed and the pixels failed: it returns
  // false for Header and TooLarge refusals, even though a TooLarge result carries the claimed
  // size.
  EXPECT_EQ(ReadRadianceSizeFromMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                       c.bytes.size(), width, height),
            c.failure == RadianceFailure::Decode);
}

INSTANTIATE_TEST_SUITE_P(Cases, RadianceRefused, ::testing::ValuesIn(RefusedCases()),
                         CaseName<RefusedCase>);

// The size told is the upright picture's, whichever axis comes first; a number too long to
// hold stops at fifteen nines.
TEST(RadianceOversize, TheSizeOfTheHeaderIsTold) {
  const struct {
    std::string resolution;
    int64_t width, height;
  } cases[] = {
      {"-Y 2 +X 40000", 40000, 2},
      {"+X 16384 -Y 8193", 16384, 8193},
      {"-X 7 +Y 4294967304", 7, 4294967304},
      {"-Y 1 +X " + std::string(40, '9'), 999999999999999, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resolution);
    RadianceResult result;
    // 64 bytes of 1 stand in for pixel data, never looked at once the size is refused.
    EXPECT_FALSE(ReadBytes(kHead + c.resolution + "\n" + std::string(64, '\1'), result));
    EXPECT_EQ(result.failure, RadianceFailure::TooLarge);
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, c.height);
  }
}

// A picture that would take more memory than there is room for fails before its image is
// allocated; with just the room it needs, it reads.
TEST(RadianceMemory, APictureOverTheRoomFailsBeforeItIsAllocated) {
  const FloatImage image = RoundTripImage(403, 511);
  const std::string bytes = EncodeRadiance(image, Scanlines::Rle);
  // The memory the reader budgets for a 403 x 511 decode; passing one byte less as the limit must
  // fail.
  const int64_t need = RadianceDecodeMemory(403, 511);
  RadianceResult result;
  EXPECT_FALSE(ReadRadianceFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      result, need - 1));
  // A Memory failure still reports the picture's size.
  EXPECT_EQ(result.failure, RadianceFailure::Memory);
  EXPECT_EQ(result.width, 403);
  EXPECT_EQ(result.height, 511);
  ImagePtr read(ReadRadianceFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       result, need));
  ASSERT_TRUE(read);
  // The budget covers at least FreeImage's pixel rows, pitch padding included.
  EXPECT_GE(need, int64_t{FreeImage_GetPitch(read.get())} * 511);
}

TEST(RadianceCuts, EveryTruncationIsRefused) {
  // Width 5 is below the run-length minimum, so its Rle files are written flat; 40 allows runs.
  for (Scanlines scanlines : {Scanlines::Rle, Scanlines::Flat, Scanlines::OldRle})
    for (const Orientation& orientation : {Orientation{}, Orientation{true, true, false}})
      for (int width : {5, 40}) {
        const std::string whole =
            EncodeRadiance(AsymmetricImage(width, 12), scanlines, orientation);
        // The whole file reads, so every refusal below comes from the cut alone.
        ASSERT_TRUE(ReadBytes(whole));
        // Every prefix, down to the empty one, must be refused with a failure kind set.
        for (size_t length = 0; length < whole.size(); ++length) {
          RadianceResult result;
          EXPECT_FALSE(ReadBytes(whole.substr(0, length), result))
              << width << " " << static_cast<int>(scanlines) << " " << OrientationName(orientation)
              << " cut to " << length << " of " << whole.size() << " bytes";
          EXPECT_NE(result.failure, RadianceFailure::None);
        }
      }
}

// ---------------------------------------------------------------------------------------
// Reading files.

TEST(RadianceFiles, MissingFileAndFolderCannotBeRead) {
  TempFolder folder;
  RadianceResult result;
  // A missing file is a Read failure carrying the system's errno.
  EXPECT_FALSE(ReadRadiance(folder / "missing.hdr", result));
  EXPECT_EQ(result.failure, RadianceFailure::Read);
  EXPECT_EQ(result.systemError, ENOENT);
  // Opening a folder is also a Read failure, with EISDIR.
  EXPECT_FALSE(ReadRadiance(folder.path(), result));
  EXPECT_EQ(result.failure, RadianceFailure::Read);
  EXPECT_EQ(result.systemError, EISDIR);
  // The system would read a path only up to a NUL byte, and open a.hdr here.
  ASSERT_TRUE(WriteRadiance(folder / "a.hdr", MakeHdrGradient(8, 8)));
  // The length argument keeps the NUL inside the string, so the path holds it.
  EXPECT_FALSE(ReadRadiance(folder / std::string("a.hdr\0.hdr", 10), result));
  EXPECT_EQ(result.failure, RadianceFailure::Read);
  EXPECT_EQ(result.systemError, EINVAL);
  int width = 0, height = 0;
  // The size readers also fail on a missing file and on a folder.
  EXPECT_FALSE(ReadRadianceSize(folder / "missing.hdr", width, height));
  EXPECT_FALSE(ReadRadianceSize(folder.path(), width, height));
}

TEST(RadianceFiles, SizesFromTheHeaderAlone) {
  TempFolder folder;
  const std::string path = folder / "size.hdr";
  for (const Orientation& orientation : AllOrientations()) {
    SCOPED_TRACE(OrientationName(orientation));
    // The pixels are not looked at: a header alone will do.
    ASSERT_TRUE(WriteBytes(path, RadianceHeaderText(300, 37, orientation)));
    int width = 0, height = 0;
    // The size is the upright picture's, 300 x 37, whichever axis the line puts first.
    ASSERT_TRUE(ReadRadianceSize(path, width, height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 37);
  }
  // A header line longer than the first block read, and a header refused.
  ASSERT_TRUE(WriteBytes(path, "#?RADIANCE\n# " + std::string(300000, 'c') + "\n\n-Y 7 +X 9\n"));
  int width = 0, height = 0;
  EXPECT_TRUE(ReadRadianceSize(path, width, height));
  EXPECT_EQ(width, 9);
  // A generated header refused for its resolution line.
  ASSERT_TRUE(WriteBadRadiance(path, BadRadiance::NegativeHeight));
  EXPECT_FALSE(ReadRadianceSize(path, width, height));
}

TEST(RadianceFiles, LongHeaderAndLargePictureAcrossReadBlocks) {
  // The header line spans the first block read; the pixels span several more.
  TempFolder folder;
  const std::string path = folder / "large.hdr";
  const FloatImage image = RoundTripImage(1500, 700);
  // The writer's flat file loses its signature line, and the signature returns above a 700000-byte
  // comment, so the rest of the writer's header and the pixels stay as written.
  const std::string bytes =
      "#?RADIANCE\n# " + std::string(700000, 'c') + "\n" +
      EncodeRadiance(image, Scanlines::Flat).substr(std::string("#?RADIANCE\n").size());
  // Over 4 MiB: 1500 * 700 * 4 bytes of pixels plus the comment.
  ASSERT_GT(bytes.size(), size_t{4} << 20);
  ASSERT_TRUE(WriteBytes(path, bytes));
  RadianceResult result;
  ImagePtr read(ReadRadiance(path, result));
  ASSERT_TRUE(read);
  // After crossing the read blocks, the floats must still be the encoded pixels exactly.
  EXPECT_TRUE(TopDownFloats(read.get()) == RgbeFloats(image));
}

}  // namespace
