// Writes the finished image in the run's output format, mending what the libraries write
// wrongly for a few formats.
#include "output_writer.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "bmp_fix.h"
#include "devil_save.h"
#include "encoding.h"
#include "formats.h"
#include "ico_writer.h"
#include "image_libraries.h"
#include "jxr_writer.h"

namespace {

// What a writer needs besides the image and the file.
struct WriteRequest {
  const OutputFormat& format;  // with its row
  int32_t bitsPerPixel;
  const OutputSettings& out;
  std::string* refusal;  // where a writer says why it refuses the image, or null
};

// A writer's refusal, given to the caller that asked for it.
bool Refuse(const WriteRequest& request, std::string reason) {
  if (request.refusal) *request.refusal = std::move(reason);
  return false;
}

// FreeImage's encoders write through these into the pending file, which keeps the first
// failure for the caller to see after the encoder returns.
PendingFile& Target(fi_handle handle) {
  return *static_cast<PendingFile*>(handle);
}

unsigned ReadTarget(void* data, unsigned size, unsigned count, fi_handle handle) {
  return size == 0 ? 0 : static_cast<unsigned>(Target(handle).Read(data, size * count) / size);
}

// Every write is reported as done, also one that failed: the file keeps the first error, takes
// nothing more and fails once the encoder returns. So no encoder takes its own way out of a
// failed write: OpenJPEG retries a short write for as long as it gets one (for ever on a full
// disk), and FreeImage's JPEG writer leaks its row buffer when it gives up.
unsigned WriteTarget(void* data, unsigned size, unsigned count, fi_handle handle) {
  Target(handle).Write(data, static_cast<size_t>(size) * count);
  return count;
}

int SeekTarget(fi_handle handle, long offset, int origin) {
  return Target(handle).Seek(offset, origin) ? 0 : -1;
}

long TellTarget(fi_handle handle) {
  return static_cast<long>(Target(handle).Tell());
}

FreeImageIO kTargetIO = {ReadTarget, WriteTarget, SeekTarget, TellTarget};

bool SaveWithFreeImage(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  const auto format = static_cast<FREE_IMAGE_FORMAT>(request.format.row->formatId);
  std::unique_lock<std::mutex> guard;
  if (std::mutex* lock = FreeImageWriterLock(format)) guard = std::unique_lock<std::mutex>(*lock);
  return FreeImage_SaveToHandle(format, image, &kTargetIO, &file, request.format.saveFlags) == TRUE;
}

bool SaveBmp(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  const int32_t flags = request.format.saveFlags;
  if (request.bitsPerPixel == 8 && request.out.BMPColorTable == 1)
    return SaveExactPaletteBmp(image, file, flags);
  // Only run-length files need their header mended in memory.
  if (!(flags & BMP_SAVE_RLE)) return SaveWithFreeImage(image, file, request);
  std::vector<BYTE> encoded;
  return EncodeBmp(image, flags, encoded) && file.Write(encoded.data(), encoded.size());
}

// PFM stores its rows bottom to top, as FreeImage holds them in memory, but FreeImage writes
// them top first: flipping beforehand makes the file upright for every reader.
bool SavePfm(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  return FreeImage_FlipVertical(image) && SaveWithFreeImage(image, file, request);
}

// A PBM bit of 1 is black. FreeImage writes palette indices as they are, so when index 0 is
// the darker entry the bits are inverted first.
bool SavePbm(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  if (FreeImage_GetBPP(image) == 1) {
    RGBQUAD* palette = FreeImage_GetPalette(image);
    auto luma = [](const RGBQUAD& c) { return c.rgbRed * 3 + c.rgbGreen * 6 + c.rgbBlue; };
    if (palette && luma(palette[0]) < luma(palette[1])) {
      const unsigned pitch = FreeImage_GetPitch(image);
      for (unsigned y = 0; y < FreeImage_GetHeight(image); ++y) {
        BYTE* line = FreeImage_GetScanLine(image, static_cast<int>(y));
        for (unsigned x = 0; x < pitch; ++x)
          line[x] = static_cast<BYTE>(~line[x]);
      }
      std::swap(palette[0], palette[1]);
    }
  }
  return SaveWithFreeImage(image, file, request);
}

// Icons are square, 16 to 256 pixels. FreeImage fills 16-bit icons with uninitialised
// memory, so those are written here.
bool SaveIco(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  const unsigned width = FreeImage_GetWidth(image), height = FreeImage_GetHeight(image);
  if (width != height || width < 16 || width > 256) {
    const char* what = width != height ? "not square" : width < 16 ? "too small" : "too large";
    return Refuse(request, std::string("the icon is ") + what + " (" + std::to_string(width) +
                               " x " + std::to_string(height) +
                               " pixels); icons take 16 x 16 to 256 x 256");
  }
  if (FreeImage_GetBPP(image) == 16) return SaveIco16(image, file);
  return SaveWithFreeImage(image, file, request);
}

// With TIFF_CMYK FreeImage only tags a 32-bit image as CMYK and writes each pixel's four bytes
// in memory order as C, M, Y, K; the pixels are converted here first.
bool SaveTiff(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  if ((request.format.saveFlags & TIFF_CMYK) && FreeImage_GetBPP(image) == 32 &&
      FreeImage_GetImageType(image) == FIT_BITMAP) {
    for (unsigned y = 0; y < FreeImage_GetHeight(image); ++y) {
      BYTE* pixel = FreeImage_GetScanLine(image, static_cast<int>(y));
      for (unsigned x = 0; x < FreeImage_GetWidth(image); ++x, pixel += 4) {
        const int r = pixel[FI_RGBA_RED], g = pixel[FI_RGBA_GREEN], b = pixel[FI_RGBA_BLUE];
        const int k = 255 - std::max(r, std::max(g, b));
        const int white = 255 - k;  // 0 only for black, where c, m and y do not matter
        auto ink = [white](int level) { return white ? (white - level) * 255 / white : 0; };
        pixel[0] = static_cast<BYTE>(ink(r));
        pixel[1] = static_cast<BYTE>(ink(g));
        pixel[2] = static_cast<BYTE>(ink(b));
        pixel[3] = static_cast<BYTE>(k);
      }
    }
  }
  return SaveWithFreeImage(image, file, request);
}

bool SaveDevil(FIBITMAP* image, PendingFile& file, const WriteRequest& request) {
  return SaveWithDevil(image, request.format.row->formatId, file);
}

bool SaveJxrFile(FIBITMAP* image, PendingFile& file, const WriteRequest&) {
  return SaveJxr(image, file);
}

using Writer = bool (*)(FIBITMAP*, PendingFile&, const WriteRequest&);

struct WriterEntry {
  FormatWriter writer;
  Writer write;
};

// The writer behind each entry of the format table's writer column.
const WriterEntry kWriters[] = {
    {FormatWriter::FreeImage, SaveWithFreeImage},
    {FormatWriter::Bmp, SaveBmp},
    {FormatWriter::Ico, SaveIco},
    {FormatWriter::Jxr, SaveJxrFile},
    {FormatWriter::Pbm, SavePbm},
    {FormatWriter::Pfm, SavePfm},
    {FormatWriter::Tiff, SaveTiff},
    {FormatWriter::DevIL, SaveDevil},
};

}  // namespace

bool EncodeOutputFile(FIBITMAP* image, PendingFile& file, const OutputFormat& format,
                      int32_t bitsPerPixel, const OutputSettings& out, std::string* refusal) {
  if (!image || !format.row) return false;
  for (const WriterEntry& candidate : kWriters)
    if (candidate.writer == format.row->writer)
      return candidate.write(image, file, WriteRequest{format, bitsPerPixel, out, refusal}) &&
             file.error() == 0;
  return false;
}

bool WriteOutputFile(FIBITMAP* image, const std::string& path, const OutputFormat& format,
                     int32_t bitsPerPixel, const OutputSettings& out) {
  return ReplaceFileWith(path, [&](PendingFile& file) {
    return EncodeOutputFile(image, file, format, bitsPerPixel, out);
  });
}
