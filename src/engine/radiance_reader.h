// Reads Radiance pictures into FreeImage's 96-bit float image, upright, in RGB.
#pragma once

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

// Largest width or height accepted. Run-length scanlines store the width in 15 bits, and the
// rotation stage turns a height into a width, so both sides share the bound.
constexpr int kRadianceMaxSide = 32767;
// Largest pixel count accepted: 16384 x 8192, the largest panoramas in common use. It keeps
// the decoded float image (12 bytes a pixel) at 1.5 GiB, below the 2 GiB where byte counts
// held in 32-bit ints would overflow.
constexpr int64_t kRadianceMaxPixels = int64_t{1} << 27;
// Longest header accepted, from the first byte to the end of the resolution line. Real
// headers hold a few command lines; more than this is not a picture.
constexpr size_t kRadianceMaxHeaderBytes = size_t{1} << 20;

enum class RadianceFailure {
  None,
  Read,      // the file cannot be opened or read; systemError says why
  Header,    // not a Radiance picture, or a header or resolution line it refuses
  TooLarge,  // a valid resolution line over the bounds above
  Decode,    // the pixel data is cut short or malformed
  Memory,    // no memory for the image
};

struct RadianceResult {
  RadianceFailure failure = RadianceFailure::None;
  int systemError = 0;
  // The picture's width and height (upright) as its resolution line gives them, once that
  // line is read, over the bounds too; 0 before. A side past 15 digits counts as
  // 999999999999999.
  int64_t width = 0, height = 0;
  // Header and Decode: which check refused the file, in a few words ("line 2 of the header
  // names a pixel format other than ...", "scanline 7 of 480: the file ends within it"); Read
  // in the pixels: the scanline being read. Empty otherwise.
  std::string detail;
};

// Bytes ReadRadiance takes at most for a picture of width x height: the image and its reading
// buffers.
int64_t RadianceDecodeMemory(int64_t width, int64_t height);

// The picture as FreeImage's FIT_RGBF image, top row as FreeImage's last scanline whatever
// the file's orientation, with the floats FreeImage's own reader gives (mantissa times
// 2^(exponent - 136)); XYZE pictures are turned into RGB. Null, with the reason in result,
// when the file is refused.
//
// Accepted: a first line "#?RADIANCE" or "#?RGBE", or no signature line at all; header lines
// of any length free of NUL bytes, within kRadianceMaxHeaderBytes; FORMAT=32-bit_rle_rgbe,
// FORMAT=32-bit_rle_xyze or no FORMAT line (RGBE); a resolution line in any of the eight
// orientations with sides and pixel count within the bounds above; flat, run-length and old
// run-length scanlines, mixed as the file likes. Other header lines (EXPOSURE among them) do
// not change the pixels. Every scanline must be complete and exactly as long as the picture
// says; bytes after the last one are ignored.
//
// A picture whose RadianceDecodeMemory is more than memoryRoom bytes fails with Memory before
// anything is allocated for it.
FIBITMAP* ReadRadiance(const std::string& path, RadianceResult& result,
                       int64_t memoryRoom = std::numeric_limits<int64_t>::max());
// The same from bytes in memory.
FIBITMAP* ReadRadianceFromMemory(const uint8_t* data, size_t size, RadianceResult& result,
                                 int64_t memoryRoom = std::numeric_limits<int64_t>::max());

// The picture's width and height (upright) from its header alone; false when the header is
// one ReadRadiance refuses.
bool ReadRadianceSize(const std::string& path, int& width, int& height);
bool ReadRadianceSizeFromMemory(const uint8_t* data, size_t size, int& width, int& height);
