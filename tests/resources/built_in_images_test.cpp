// The built-in images: one for every slot, each decoding to its size with a real picture in it.
#include "built_in_images.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "identity.h"

namespace {

// Every menu icon key is expected at each of these five sizes.
const int kIconSizes[] = {16, 24, 32, 48, 64};

std::string Describe(const BuiltInImage& image) {
  return std::string(image.set) + " " + image.name + " " + std::to_string(image.size);
}

// Decoded result: width, height and pixels are only meaningful while error is empty.
struct Rgba {
  int width = 0;
  int height = 0;
  bool fileHasAlpha = false;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel, top row first
  std::string error;
};

// Uses libpng's simplified API. Beginning the read parses the header. Setting format to RGBA then
// makes libpng convert whatever the file stores into four 8-bit channels, so the alpha flag has to
// be taken before format is overwritten. A failure in either step puts libpng's message into
// error.
Rgba DecodePng(const BuiltInImage& image) {
  Rgba result;
  png_image png;
  // The simplified API needs a zeroed struct with version set before the read begins.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, image.data, image.length)) {
    result.error = png.message;
    return result;
  }
  result.fileHasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  result.width = static_cast<int>(png.width);
  result.height = static_cast<int>(png.height);
  // PNG_IMAGE_SIZE uses the format just set: a 16 by 16 image needs 16 * 16 * 4 = 1024 bytes.
  result.pixels.resize(PNG_IMAGE_SIZE(png));
  // A row stride of 0 asks for packed rows with the top row first.
  if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr))
    result.error = png.message;
  return result;
}

// Reads an unsigned little-endian integer of up to four bytes. It starts at the last byte and
// shifts in each lower one, so the bytes 36 01 give 0x0136 = 310.
uint32_t Little(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = value << 8 | p[i];
  return value;
}

// Builds every expected (set, name, size) triple from the key lists and fixed sizes, then compares
// that set with the listed images. A missing slot, an extra one or a wrong size makes the sets
// differ. Duplicates are checked on insert because a set would hide them.
TEST(BuiltInImages, EverySlotOfTheProgramHasExactlyOneImage) {
  std::set<std::tuple<std::string, std::string, int>> expected;
  const std::map<std::string, int> buttonSizes = {
      {"Convert", 64}, {"InFiles", 48}, {"InFolder", 48}};
  for (const char* key : ButtonImageKeys)
    expected.insert({"button", key, buttonSizes.at(key)});
  for (const char* key : MenuIconKeys)
    for (int size : kIconSizes)
      expected.insert({"icon", key, size});
  for (const char* key : {"Information", "Warning", "Critical", "Question"})
    expected.insert({"message", key, 32});
  expected.insert({"banner", "About", 360});

  std::set<std::tuple<std::string, std::string, int>> seen;
  for (const BuiltInImage& image : BuiltInImages()) {
    SCOPED_TRACE(Describe(image));
    EXPECT_TRUE(seen.insert({image.set, image.name, image.size}).second) << "listed twice";
    EXPECT_TRUE(image.data != nullptr && image.length > 0);
  }
  EXPECT_EQ(seen, expected);
}

TEST(BuiltInImages, ButtonsAndIconsArePngsOfTheirSizeWithTransparency) {
  for (const BuiltInImage& image : BuiltInImages()) {
    // The banner is a BMP and has its own test.
    if (std::strcmp(image.set, "banner") == 0) continue;
    SCOPED_TRACE(Describe(image));
    const Rgba decoded = DecodePng(image);
    // ASSERT leaves the whole test at the first image that does not decode, since the pixel checks
    // below need pixels.
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, image.size);
    EXPECT_EQ(decoded.height, image.size);
    EXPECT_TRUE(decoded.fileHasAlpha);

    // Drawn on a transparent ground: some pixels clear, some solid, and more than one colour
    // among the solid ones (not an empty or flat-filled render).
    int clear = 0;
    int solid = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i < decoded.pixels.size(); i += 4) {
      const uint8_t* p = &decoded.pixels[i];
      // Partly transparent pixels count as neither clear nor solid.
      if (p[3] == 0) ++clear;
      if (p[3] == 255) {
        ++solid;
        colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
      }
    }
    EXPECT_GT(clear, 0);
    // More than an eighth of the pixels must be opaque; for a 32-pixel icon that is more than 128
    // of 1024.
    EXPECT_GT(solid, image.size * image.size / 8);
    EXPECT_GE(colours.size(), 3u);
  }
}

TEST(BuiltInImages, EveryNameHasAPictureOfItsOwn) {
  // Two names sharing the same bytes at one size means a source was copied or mapped twice.
  std::map<std::pair<std::string, std::string>, std::string> owner;  // (set, bytes) -> name
  for (const BuiltInImage& image : BuiltInImages()) {
    SCOPED_TRACE(Describe(image));
    const std::string bytes(reinterpret_cast<const char*>(image.data), image.length);
    // The key holds the set, so identical bytes may appear in different sets. Within one set, a
    // second insert of the same bytes fails, and at then names the image that has them first.
    const auto [at, fresh] = owner.insert({{image.set, bytes}, image.name});
    EXPECT_TRUE(fresh) << "same picture as " << at->second;
  }
}

TEST(BuiltInImages, BannerIsA24BitBmpOf360By40WithTheTitle) {
  const BuiltInImage* banner = FindBuiltInImage("banner", "About", 360);
  ASSERT_NE(banner, nullptr);
  // 54 bytes are the 14-byte file header plus the 40-byte info header, the least the offsets read
  // below need.
  ASSERT_GE(banner->length, 54u);
  const unsigned char* b = banner->data;
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Little(b + 2, 4), banner->length);  // file size
  EXPECT_EQ(Little(b + 10, 4), 54u);            // pixels follow the two headers
  EXPECT_EQ(Little(b + 14, 4), 40u);            // the plain info header
  EXPECT_EQ(static_cast<int32_t>(Little(b + 18, 4)), 360);
  EXPECT_EQ(static_cast<int32_t>(Little(b + 22, 4)), 40);  // positive: bottom row first
  EXPECT_EQ(Little(b + 28, 2), 24u);
  EXPECT_EQ(Little(b + 30, 4), 0u);  // uncompressed
  // A row of 360 pixels at 3 bytes is 1080 bytes, already a multiple of 4, so rows carry no
  // padding: 54 + 1080 * 40 = 43254.
  EXPECT_EQ(banner->length, 54u + 360 * 3 * 40);

  FIMEMORY* memory =
      FreeImage_OpenMemory(const_cast<BYTE*>(banner->data), static_cast<DWORD>(banner->length));
  FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_BMP, memory);
  FreeImage_CloseMemory(memory);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(FreeImage_GetWidth(bitmap), 360u);
  EXPECT_EQ(FreeImage_GetHeight(bitmap), 40u);
  EXPECT_EQ(FreeImage_GetBPP(bitmap), 24u);
  // The title is light lettering on the dark ground, right of the small picture.
  int light = 0;
  for (unsigned y = 0; y < 40; ++y) {
    const BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
    // Columns from 50 on skip the small picture. A pixel counts as light when all three channels
    // exceed 200, so the channel order does not matter. More than 300 light pixels are taken as
    // lettering.
    for (unsigned x = 50; x < 360; ++x) {
      const BYTE* p = row + x * 3;
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++light;
    }
  }
  FreeImage_Unload(bitmap);
  EXPECT_GT(light, 300);
}

TEST(BuiltInImages, FindByNameAndSize) {
  struct Case {
    const char* set;
    const char* name;
    int size;
    int found;  // the size of the image found; 0: none
  } cases[] = {
      {"icon", "Convert", 24, 24},  {"button", "Convert", 64, 64}, {"button", "InFolder", 0, 48},
      {"icon", "About", 0, 16},     {"banner", "About", 0, 360},   {"icon", "Convert", 20, 0},
      {"button", "Convert", 16, 0}, {"icon", "convert", 16, 0},    {"icon", "Error", 128, 0},
      {"button", "New", 0, 0},      {"theme", "Convert", 64, 0},
  };
  // A size of 0 is expected to find the name at some size: 48 for the InFolder button and 16 for
  // the About icon. An unlisted size, a name in other case, an unknown set or an unknown name all
  // find nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set) + " " + c.name + " " + std::to_string(c.size));
    const BuiltInImage* image = FindBuiltInImage(c.set, c.name, c.size);
    if (c.found == 0) {
      EXPECT_EQ(image, nullptr);
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->set, c.set);
    EXPECT_STREQ(image->name, c.name);
    EXPECT_EQ(image->size, c.found);
  }
}

}  // namespace
