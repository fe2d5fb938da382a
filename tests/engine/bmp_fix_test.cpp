// RLE8 BMP files as EncodeBmp leaves them: every byte set by us, nothing left over.
#include "bmp_fix.h"

#include <gtest/gtest.h>

#include "image_ptr.h"

namespace {

// Rows of seven different indices: each is written as a literal run of odd length, whose
// pad byte FreeImage does not set.
ImagePtr OddLiteralRows(int width, int height) {
  ImagePtr image(FreeImage_Allocate(width, height, 8));
  for (int y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(image.get(), y);
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<BYTE>((x % 7) * 30 + y % 5);
  }
  return image;
}

// The pad bytes of the literal runs of the RLE8 stream of a BMP file.
std::vector<BYTE> PadBytes(const std::vector<BYTE>& file) {
  std::vector<BYTE> pads;
  for (size_t at = Get32(file, 10); at + 1 < file.size();) {
    const BYTE count = file[at], code = file[at + 1];
    if (count > 0 || code == 0) {
      at += 2;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      at += 4;
    } else {
      if (code & 1) pads.push_back(file[at + 2 + code]);
      at += 2 + code + (code & 1);
    }
  }
  return pads;
}

TEST(EncodeBmp, LiteralRunsArePaddedWithZeros) {
  const ImagePtr image = OddLiteralRows(1001, 64);
  std::vector<BYTE> file;
  ASSERT_TRUE(EncodeBmp(image.get(), BMP_SAVE_RLE, file));
  ASSERT_EQ(Get32(file, 30), 1u) << "not RLE8";
  const std::vector<BYTE> pads = PadBytes(file);
  ASSERT_FALSE(pads.empty());
  EXPECT_EQ(std::vector<BYTE>(pads.size(), 0), pads);

  // The same picture gives the same bytes every time.
  std::vector<BYTE> again;
  ASSERT_TRUE(EncodeBmp(image.get(), BMP_SAVE_RLE, again));
  EXPECT_EQ(file, again);
}

}  // namespace
