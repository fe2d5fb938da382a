// Reads Radiance pictures: the header, the resolution line in all eight orientations, and
// flat, run-length and old run-length scanlines.
//
// Every size and length the file claims is checked before it is used: the sides and pixel
// count before the image is allocated, each run against the room left in its scanline, each
// read against the bytes there are. Nothing is read past the data and nothing written past
// the image, whatever the file holds.
#include "radiance_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "image_ptr.h"

namespace {

// A picture is read from its file in blocks of this size; reading its header alone, in
// smaller ones.
constexpr size_t kBlockBytes = size_t{1} << 20;
constexpr size_t kHeaderBlockBytes = 64 * 1024;
// Scanlines of these lengths may be run-length encoded; shorter and longer ones never are.
constexpr int kMinRunLength = 8;
constexpr int kMaxRunLength = 0x7fff;
// A size on the resolution line stops counting here: past the bounds its value only serves
// to tell the user, and this keeps it from overflowing.
constexpr int64_t kLargestToldSide = 999999999999999;

// The bytes of a picture, from memory or from a file read forward in large blocks. The
// decoders work on spans of it; nothing goes through a call per byte.
class Input {
 public:
  Input(const uint8_t* data, size_t size)
      : data_(data), end_(data + size), size_(size), fetched_(size) {}
  Input(int fd, uint64_t size, size_t block) : fd_(fd), size_(size), block_(block) {}

  // Makes at least n bytes available at data() and tells how many are: fewer only at the end
  // of the input or after a read error.
  size_t Want(size_t n) {
    if (Available() < n && fd_ >= 0 && !ended_) Refill(n);
    return Available();
  }
  const uint8_t* data() const { return data_; }
  void Consume(size_t n) { data_ += n; }
  // Bytes from the current position to the end, by the length the input had at the start.
  uint64_t Remaining() const {
    const uint64_t consumed = fetched_ - Available();
    return consumed < size_ ? size_ - consumed : 0;
  }
  int error() const { return error_; }

 private:
  size_t Available() const { return static_cast<size_t>(end_ - data_); }

  void Refill(size_t n) {
    const size_t kept = Available();
    if (buffer_.size() < n || buffer_.size() < block_) {
      std::vector<uint8_t> larger(std::max({n, block_, buffer_.size() * 2}));
      if (kept) std::memcpy(larger.data(), data_, kept);
      buffer_.swap(larger);
    } else if (kept) {
      std::memmove(buffer_.data(), data_, kept);
    }
    size_t filled = kept;
    while (filled < n) {
      const ssize_t got = read(fd_, buffer_.data() + filled, buffer_.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) error_ = errno;
        ended_ = true;
        break;
      }
      filled += static_cast<size_t>(got);
      fetched_ += static_cast<uint64_t>(got);
    }
    data_ = buffer_.data();
    end_ = data_ + filled;
  }

  int fd_ = -1;
  const uint8_t* data_ = nullptr;
  const uint8_t* end_ = nullptr;
  uint64_t size_ = 0;
  uint64_t fetched_ = 0;  // bytes taken from the source so far
  size_t block_ = 0;
  std::vector<uint8_t> buffer_;
  bool ended_ = false;
  int error_ = 0;
};

// How the file's scanlines lie in the picture. X runs to the right and Y up; the file gives
// its scanlines along the major axis first, each sign telling which way along its axis.
struct Layout {
  int width = 0, height = 0;                    // of the upright picture
  int64_t claimedWidth = 0, claimedHeight = 0;  // as the resolution line gives them
  bool xMajor = false;                          // each scanline is a column
  bool xDecreasing = false;                     // from the right
  bool yDecreasing = true;                      // from the top
  bool xyz = false;                             // CIE XYZ instead of RGB

  int Scanlines() const { return xMajor ? width : height; }
  int ScanlineLength() const { return xMajor ? height : width; }
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

enum class LineEnd { Line, EndOfFile, OverBound };

// The next line, without its newline, unless the file or the header's bound ends first.
LineEnd NextLine(Input& in, size_t& headerBytes, std::string_view& line) {
  const size_t allowed = kRadianceMaxHeaderBytes - headerBytes;
  size_t scanned = 0;
  for (;;) {
    const size_t available = in.Want(scanned + 1);
    const size_t have = std::min(available, allowed);
    if (have <= scanned) return available > allowed ? LineEnd::OverBound : LineEnd::EndOfFile;
    const void* newline = std::memchr(in.data() + scanned, '\n', have - scanned);
    if (newline) {
      const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(newline) - in.data());
      line = std::string_view(reinterpret_cast<const char*>(in.data()), length);
      in.Consume(length + 1);
      headerBytes += length + 1;
      return LineEnd::Line;
    }
    scanned = have;
  }
}

// "<sign><axis> <size>" at pos, blanks before it when it is not the first.
bool ReadAxis(std::string_view line, size_t& pos, char& axis, bool& decreasing, int64_t& size) {
  if (pos > 0) {
    const size_t start = pos;
    while (pos < line.size() && IsBlank(line[pos]))
      ++pos;
    if (pos == start) return false;
  }
  if (line.size() - pos < 2 || (line[pos] != '-' && line[pos] != '+') ||
      (line[pos + 1] != 'X' && line[pos + 1] != 'Y'))
    return false;
  decreasing = line[pos] == '-';
  axis = line[pos + 1];
  pos += 2;
  const size_t blanks = pos;
  while (pos < line.size() && IsBlank(line[pos]))
    ++pos;
  if (pos == blanks) return false;
  const size_t digits = pos;
  size = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    size = std::min(size * 10 + (line[pos] - '0'), kLargestToldSide);
    ++pos;
  }
  return pos > digits;
}

// "-Y 480 +X 640" and the seven other orientations. A line of this form whose sizes are over
// the bounds is TooLarge, with the sizes it gives in the layout's claims.
RadianceFailure ParseResolution(std::string_view line, Layout& layout, std::string& detail) {
  while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r'))
    line.remove_suffix(1);
  size_t pos = 0;
  char axis[2];
  bool decreasing[2];
  int64_t size[2];
  bool parsed = true;
  for (int i = 0; i < 2 && parsed; ++i)
    parsed = ReadAxis(line, pos, axis[i], decreasing[i], size[i]);
  if (!parsed || pos != line.size()) {
    detail = "the resolution line is not of the form \"-Y height +X width\"";
    return RadianceFailure::Header;
  }
  if (axis[0] == axis[1]) {
    detail = std::string("the resolution line gives the ") + axis[0] + " axis twice";
    return RadianceFailure::Header;
  }
  if (size[0] == 0 || size[1] == 0) {
    detail = "the resolution line gives a side of 0 pixels";
    return RadianceFailure::Header;
  }
  const int x = axis[0] == 'X' ? 0 : 1;
  layout.claimedWidth = size[x];
  layout.claimedHeight = size[1 - x];
  if (size[0] > kRadianceMaxSide || size[1] > kRadianceMaxSide ||
      size[0] * size[1] > kRadianceMaxPixels)
    return RadianceFailure::TooLarge;
  layout.xMajor = x == 0;
  layout.width = static_cast<int>(size[x]);
  layout.height = static_cast<int>(size[1 - x]);
  layout.xDecreasing = decreasing[x];
  layout.yDecreasing = decreasing[1 - x];
  return RadianceFailure::None;
}

// Why the header ended before its resolution line was read: the end of the file, its bound, or
// a read error (Read, with no detail: the system's reason says it).
RadianceFailure HeaderCut(const Input& in, LineEnd end, const char* before, std::string& detail) {
  if (in.error()) return RadianceFailure::Read;
  detail = end == LineEnd::OverBound
               ? "the header is longer than " + std::to_string(kRadianceMaxHeaderBytes) + " bytes"
               : std::string("the file ends before ") + before;
  return RadianceFailure::Header;
}

// The header up to and including the resolution line; detail says which check refused it.
RadianceFailure ReadHeader(Input& in, Layout& layout, std::string& detail) {
  size_t headerBytes = 0;
  std::string_view line;
  int number = 0;
  bool formatSeen = false;
  for (;;) {
    const LineEnd end = NextLine(in, headerBytes, line);
    if (end != LineEnd::Line) {
      if (number == 0 && end == LineEnd::EndOfFile && !in.error() && in.Want(1) == 0) {
        detail = "the file is empty";
        return RadianceFailure::Header;
      }
      return HeaderCut(in, end, "the blank line that ends the header", detail);
    }
    ++number;
    const auto refuse = [&](const std::string& what) {
      detail = "line " + std::to_string(number) + " of the header " + what;
      return RadianceFailure::Header;
    };
    // A NUL byte has no place in a text header: binary data of some other kind.
    if (line.find('\0') != std::string_view::npos)
      return refuse("holds binary data, not a Radiance picture's text");
    if (line.empty() || line == "\r") break;
    if (number == 1 && StartsWith(line, "#?")) {
      // The signature line is optional, but one naming another format is not ours.
      const std::string_view name = Trimmed(line.substr(2));
      if (name != "RADIANCE" && name != "RGBE") return refuse("is the signature of another format");
    } else if (StartsWith(line, "FORMAT=")) {
      const std::string_view value = Trimmed(line.substr(7));
      bool xyz;
      if (value == "32-bit_rle_rgbe")
        xyz = false;
      else if (value == "32-bit_rle_xyze")
        xyz = true;
      else
        return refuse("names a pixel format other than 32-bit_rle_rgbe and 32-bit_rle_xyze");
      if (formatSeen && xyz != layout.xyz) return refuse("names another pixel format than before");
      formatSeen = true;
      layout.xyz = xyz;
    }
  }
  const LineEnd end = NextLine(in, headerBytes, line);
  if (end != LineEnd::Line) return HeaderCut(in, end, "the resolution line", detail);
  return ParseResolution(line, layout, detail);
}

// The fewest bytes a scanline of this length can take: one pixel, then old-style runs that
// repeat it (a run counts up to 255, two in a row up to 65535).
uint64_t MinScanlineBytes(int length) {
  return length == 1 ? 4 : length <= 256 ? 8 : 12;
}

// Where a decoded scanline's bytes are: planes (stride 1) or RGBE pixels (stride 4).
struct Channels {
  const uint8_t *r, *g, *b, *e;
  int stride;
};

// What is wrong with a scanline that cannot be decoded.
enum class ScanlineFault {
  None,
  CutShort,         // the data ends within it (or could not be read)
  MarkerLength,     // its run-length marker gives another length
  RunPastEnd,       // a run or dump goes past its end
  EmptyDump,        // a dump of no bytes
  NothingToRepeat,  // an old-style run opens it
};

// What each fault is told as, in the order of ScanlineFault.
constexpr const char* kScanlineFaultTexts[] = {
    "",
    "the file ends within it",
    "its run-length marker gives another length",
    "a run goes past its end",
    "it holds a run of no bytes",
    "it opens with a repeat of no pixel",
};

// A run-length scanline after its 4-byte marker: each of the four channels as runs (128 + n,
// value) and literal dumps (n, n values) that fill exactly length bytes. The planes go to out.
ScanlineFault DecodeRunLength(Input& in, int length, uint8_t* out) {
  // The most a scanline can take: its marker and two bytes for every byte it holds.
  const size_t have = in.Want(4 + size_t{8} * length);
  const uint8_t* const begin = in.data();
  const uint8_t* const end = begin + have;
  const uint8_t* p = begin + 4;
  for (int c = 0; c < 4; ++c) {
    uint8_t* plane = out + static_cast<size_t>(c) * length;
    int x = 0;
    while (x < length) {
      // No well-formed scanline takes more than the bytes asked for: running out of them is
      // the end of the data.
      if (end - p < 2) return ScanlineFault::CutShort;
      const int code = p[0];
      if (code > 128) {
        const int count = code - 128;
        if (count > length - x) return ScanlineFault::RunPastEnd;
        std::memset(plane + x, p[1], count);
        x += count;
        p += 2;
      } else {
        if (code == 0) return ScanlineFault::EmptyDump;
        if (code > length - x) return ScanlineFault::RunPastEnd;
        if (end - p < 1 + code) return ScanlineFault::CutShort;
        std::memcpy(plane + x, p + 1, code);
        x += code;
        p += 1 + code;
      }
    }
  }
  in.Consume(static_cast<size_t>(p - begin));
  return ScanlineFault::None;
}

// A scanline of 4-byte pixels, where a pixel 1, 1, 1, n repeats the one before it n times;
// each run pixel right after another counts 8 bits higher (n << 8, then n << 16).
ScanlineFault DecodeOldStyle(Input& in, int length, uint8_t* out) {
  int x = 0;
  int shift = 0;
  while (x < length) {
    const size_t have = in.Want(size_t{4} * static_cast<size_t>(length - x));
    if (have < 4) return ScanlineFault::CutShort;
    const uint8_t* const begin = in.data();
    const uint8_t* const end = begin + (have & ~size_t{3});
    const uint8_t* p = begin;
    for (; p < end && x < length; p += 4) {
      if (p[0] == 1 && p[1] == 1 && p[2] == 1) {
        if (x == 0) return ScanlineFault::NothingToRepeat;
        const int64_t count = int64_t{p[3]} << shift;
        if (count > length - x) return ScanlineFault::RunPastEnd;
        uint8_t* pixel = out + size_t{4} * x;
        for (int64_t k = 0; k < count; ++k)
          std::memcpy(pixel + 4 * k, pixel - 4, 4);
        x += static_cast<int>(count);
        // Past 16 bits any count overruns the longest scanline.
        shift = std::min(shift + 8, 16);
      } else {
        std::memcpy(out + size_t{4} * x, p, 4);
        ++x;
        shift = 0;
      }
    }
    in.Consume(static_cast<size_t>(p - begin));
  }
  return ScanlineFault::None;
}

// One scanline into scratch (4 bytes a pixel); channels tells how its bytes lie. The marker
// 2, 2, then a 15-bit length, opens a run-length scanline; anything else is old-style.
ScanlineFault DecodeScanline(Input& in, int length, uint8_t* scratch, Channels& channels) {
  if (length >= kMinRunLength && length <= kMaxRunLength) {
    if (in.Want(4) < 4) return ScanlineFault::CutShort;
    const uint8_t* p = in.data();
    if (p[0] == 2 && p[1] == 2 && (p[2] & 0x80) == 0) {
      if (((p[2] << 8) | p[3]) != length) return ScanlineFault::MarkerLength;
      const size_t plane = static_cast<size_t>(length);
      channels = {scratch, scratch + plane, scratch + 2 * plane, scratch + 3 * plane, 1};
      return DecodeRunLength(in, length, scratch);
    }
  }
  channels = {scratch, scratch + 1, scratch + 2, scratch + 3, 4};
  return DecodeOldStyle(in, length, scratch);
}

// The factor of each exponent byte. FreeImage's reader gives mantissa * 2^(exponent - 136),
// and 0 for exponent 0; every such product is exact in a float, so the same bits come out.
const float* ExponentScale() {
  static const std::array<float, 256> scale = [] {
    std::array<float, 256> s{};
    for (int e = 1; e < 256; ++e)
      s[e] = static_cast<float>(std::ldexp(1.0, e - 136));
    return s;
  }();
  return scale.data();
}

template <int Stride>
void StoreRgb(const Channels& c, int length, uint8_t* first, ptrdiff_t step) {
  const float* scale = ExponentScale();
  for (int i = 0; i < length; ++i) {
    const size_t k = static_cast<size_t>(i) * Stride;
    const float f = scale[c.e[k]];
    float* out = reinterpret_cast<float*>(first + i * step);
    out[0] = c.r[k] * f;
    out[1] = c.g[k] * f;
    out[2] = c.b[k] * f;
  }
}

// CIE XYZ to Radiance's RGB: its standard primaries (0.640, 0.330), (0.290, 0.600),
// (0.150, 0.060) and the equal-energy white, which is RGB 1, 1, 1 and XYZ 1, 1, 1.
struct Matrix {
  double m[3][3];
};

Matrix Inverse(const Matrix& a) {
  const auto& m = a.m;
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Matrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Cofactor of m[j][i], by cyclic indices.
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      r.m[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
    }
  return r;
}

const Matrix& XyzToRgb() {
  static const Matrix matrix = [] {
    const double xy[3][2] = {{0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}};
    Matrix primaries;  // columns: the XYZ of each primary with chromaticity x, y
    for (int p = 0; p < 3; ++p) {
      primaries.m[0][p] = xy[p][0];
      primaries.m[1][p] = xy[p][1];
      primaries.m[2][p] = 1.0 - xy[p][0] - xy[p][1];
    }
    // Scale each primary so that the three add up to the white, XYZ 1, 1, 1.
    const Matrix inverse = Inverse(primaries);
    Matrix rgbToXyz;
    for (int p = 0; p < 3; ++p) {
      const double s = inverse.m[p][0] + inverse.m[p][1] + inverse.m[p][2];
      for (int row = 0; row < 3; ++row)
        rgbToXyz.m[row][p] = primaries.m[row][p] * s;
    }
    return Inverse(rgbToXyz);
  }();
  return matrix;
}

template <int Stride>
void StoreXyz(const Channels& c, int length, uint8_t* first, ptrdiff_t step) {
  const float* scale = ExponentScale();
  const auto& m = XyzToRgb().m;
  for (int i = 0; i < length; ++i) {
    const size_t k = static_cast<size_t>(i) * Stride;
    const float f = scale[c.e[k]];
    const double xyz[3] = {c.r[k] * f, c.g[k] * f, c.b[k] * f};
    float* out = reinterpret_cast<float*>(first + i * step);
    // Colours outside the primaries' gamut come out negative: an RGBE picture of them would
    // hold 0 there. The largest values may overflow a float; they stay at its largest.
    for (int row = 0; row < 3; ++row) {
      const double v = m[row][0] * xyz[0] + m[row][1] * xyz[1] + m[row][2] * xyz[2];
      out[row] = static_cast<float>(std::clamp(v, 0.0, double{FLT_MAX}));
    }
  }
}

// Every scanline into the image, each pixel where the orientation puts it. FreeImage keeps
// the bottom row first, so its row index is the picture's Y.
RadianceFailure ReadPixels(Input& in, const Layout& layout, FIBITMAP* image, std::string& detail) {
  uint8_t* const bits = FreeImage_GetBits(image);
  const ptrdiff_t pitch = FreeImage_GetPitch(image);
  constexpr ptrdiff_t kPixelBytes = 3 * sizeof(float);
  const int length = layout.ScanlineLength();
  std::vector<uint8_t> scratch(size_t{4} * length);
  for (int j = 0; j < layout.Scanlines(); ++j) {
    Channels channels;
    const ScanlineFault fault = DecodeScanline(in, length, scratch.data(), channels);
    if (fault != ScanlineFault::None) {
      // Scanlines are counted in the order the file gives them, from 1.
      detail = "scanline " + std::to_string(j + 1) + " of " + std::to_string(layout.Scanlines());
      if (in.error()) return RadianceFailure::Read;
      detail += std::string(": ") + kScanlineFaultTexts[static_cast<int>(fault)];
      return RadianceFailure::Decode;
    }
    uint8_t* first;
    ptrdiff_t step;
    if (!layout.xMajor) {
      const int row = layout.yDecreasing ? layout.height - 1 - j : j;
      first = bits + row * pitch;
      step = kPixelBytes;
      if (layout.xDecreasing) first += (layout.width - 1) * kPixelBytes, step = -kPixelBytes;
    } else {
      const int column = layout.xDecreasing ? layout.width - 1 - j : j;
      first = bits + column * kPixelBytes;
      step = pitch;
      if (layout.yDecreasing) first += (layout.height - 1) * pitch, step = -pitch;
    }
    if (layout.xyz)
      channels.stride == 1 ? StoreXyz<1>(channels, length, first, step)
                           : StoreXyz<4>(channels, length, first, step);
    else
      channels.stride == 1 ? StoreRgb<1>(channels, length, first, step)
                           : StoreRgb<4>(channels, length, first, step);
  }
  return RadianceFailure::None;
}

FIBITMAP* Read(Input& in, RadianceResult& result, int64_t memoryRoom) {
  Layout layout;
  result = RadianceResult{};
  result.failure = ReadHeader(in, layout, result.detail);
  result.width = layout.claimedWidth;
  result.height = layout.claimedHeight;
  // A claim the data cannot hold, or a picture the memory cannot, fails before the image is
  // allocated: the allocation itself would succeed and the process be ended as it is filled.
  if (result.failure == RadianceFailure::None &&
      in.Remaining() / MinScanlineBytes(layout.ScanlineLength()) <
          static_cast<uint64_t>(layout.Scanlines())) {
    result.failure = RadianceFailure::Decode;
    result.detail = "the file is too short for " + std::to_string(layout.Scanlines()) +
                    " scanlines of " + std::to_string(layout.ScanlineLength()) + " pixels";
  }
  if (result.failure == RadianceFailure::None &&
      RadianceDecodeMemory(layout.width, layout.height) > memoryRoom)
    result.failure = RadianceFailure::Memory;
  ImagePtr image;
  if (result.failure == RadianceFailure::None) {
    image.reset(FreeImage_AllocateT(FIT_RGBF, layout.width, layout.height));
    if (!image) result.failure = RadianceFailure::Memory;
  }
  if (result.failure == RadianceFailure::None)
    result.failure = ReadPixels(in, layout, image.get(), result.detail);
  if (result.failure == RadianceFailure::Read) result.systemError = in.error();
  return result.failure == RadianceFailure::None ? image.release() : nullptr;
}

// The file at path opened for reading, with its length; -1 with errno set when it cannot be
// or is not a regular file. A named pipe does not hold the open up. A path holding a NUL byte
// names no file (the system would read it only up to that byte).
int OpenPicture(const std::string& path, uint64_t& size) {
  if (path.find('\0') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info;
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = errno;
  else if (!S_ISREG(info.st_mode))
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (error) {
    close(fd);
    errno = error;
    return -1;
  }
  size = static_cast<uint64_t>(info.st_size);
  return fd;
}

}  // namespace

int64_t RadianceDecodeMemory(int64_t width, int64_t height) {
  // Rows of 12-byte pixels, the page tables that map them, and the block and scanline
  // buffers with room to spare.
  const int64_t image = width * height * 12;
  return image + image / 256 + (int64_t{4} << 20);
}

FIBITMAP* ReadRadiance(const std::string& path, RadianceResult& result, int64_t memoryRoom) {
  uint64_t size = 0;
  const int fd = OpenPicture(path, size);
  if (fd < 0) {
    const int error = errno;
    result = RadianceResult{};
    result.failure = RadianceFailure::Read;
    result.systemError = error;
    return nullptr;
  }
  Input in(fd, size, kBlockBytes);
  FIBITMAP* image = Read(in, result, memoryRoom);
  close(fd);
  return image;
}

FIBITMAP* ReadRadianceFromMemory(const uint8_t* data, size_t size, RadianceResult& result,
                                 int64_t memoryRoom) {
  Input in(data, size);
  return Read(in, result, memoryRoom);
}

bool ReadRadianceSize(const std::string& path, int& width, int& height) {
  uint64_t size = 0;
  const int fd = OpenPicture(path, size);
  if (fd < 0) return false;
  Input in(fd, size, kHeaderBlockBytes);
  Layout layout;
  std::string detail;
  const bool ok = ReadHeader(in, layout, detail) == RadianceFailure::None;
  close(fd);
  if (!ok) return false;
  width = layout.width;
  height = layout.height;
  return true;
}

bool ReadRadianceSizeFromMemory(const uint8_t* data, size_t size, int& width, int& height) {
  Input in(data, size);
  Layout layout;
  std::string detail;
  if (ReadHeader(in, layout, detail) != RadianceFailure::None) return false;
  width = layout.width;
  height = layout.height;
  return true;
}
