// One Radiance file through the whole pipeline, from load to the saved output file.
#include "pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "available_memory.h"
#include "clock.h"
#include "encoding.h"
#include "files.h"
#include "folder_reader.h"
#include "image_libraries.h"
#include "image_ptr.h"
#include "naming.h"
#include "output_writer.h"
#include "radiance_reader.h"
#include "stages.h"
#include "temporary_journal.h"

namespace {

ConvertStatus Failed(ConvertStep step, int systemError = 0) {
  ConvertStatus status;
  status.failed = step;
  status.systemError = systemError;
  return status;
}

// The picture as a 96-bit float image, or null with the step that refused it. A picture the
// memory cannot hold fails before it is decoded: filling pages the system promised but cannot
// give would end the process, and every file after this one with it.
FIBITMAP* LoadRadiance(const std::string& path, ConvertStatus& status) {
  RadianceResult result;
  FIBITMAP* image = ReadRadiance(path, result, AvailableMemory());
  switch (result.failure) {
    case RadianceFailure::None:
      break;
    case RadianceFailure::Read:
      status = Failed(ConvertStep::Read, result.systemError);
      break;
    case RadianceFailure::Header:
      status = Failed(ConvertStep::Header);
      break;
    case RadianceFailure::TooLarge:
      status = Failed(ConvertStep::TooLarge);
      status.width = result.width;
      status.height = result.height;
      break;
    case RadianceFailure::Decode:
      status = Failed(ConvertStep::Decode);
      break;
    case RadianceFailure::Memory:
      status = Failed(ConvertStep::DecodeMemory);
      break;
  }
  status.detail = std::move(result.detail);
  return image;
}

// A format with a largest side (icons) takes a larger image scaled to a square of that side.
FIBITMAP* ApplyIconLimit(FIBITMAP* image, const FormatEntry& format, int& width, int& height) {
  const int side = format.largestSide;
  if (!image || side == 0 || (width <= side && height <= side)) return image;
  width = height = side;
  ImagePtr source(image);
  return FreeImage_Rescale(source.get(), side, side, FILTER_BICUBIC);
}

FIBITMAP* ToStandardType(FIBITMAP* image) {
  if (!image) return nullptr;
  const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(image);
  if (type != FIC_MINISWHITE && type != FIC_MINISBLACK) return image;
  ImagePtr source(image);
  return FreeImage_ConvertToStandardType(source.get(), TRUE);
}

// A float image the tone mapping cannot be given the memory for fails before it starts, with
// that cause, rather than in its middle (and FreeImage's own operator, which maps other float
// types, hands back a flattened, wrong picture when its allocations fail).
bool ToneMappingFits(FIBITMAP* image, const ToneMappingSettings& tone, bool keepFloats) {
  if (FreeImage_GetBPP(image) <= 32) return true;
  return ToneMappingMemory(FreeImage_GetWidth(image), FreeImage_GetHeight(image), tone,
                           keepFloats) <= AvailableMemory();
}

// The stages after the tone mapping that work on bytes: with any of them on, a float output
// gets the bytes they leave.
bool ChangesBytes(const Settings& settings) {
  const AdjustmentSettings& a = settings.Adjustment;
  return a.DoImageColorCorrection || a.DoImageGreyscale || a.DoImageThreshold || a.DoImageDither ||
         settings.Frame.DoFrame != 0 || settings.Watermark.DoWatermark != 0;
}

void ReadSize(FIBITMAP* image, int& width, int& height) {
  width = image ? static_cast<int>(FreeImage_GetWidth(image)) : 0;
  height = image ? static_cast<int>(FreeImage_GetHeight(image)) : 0;
}

// The image through every stage and the output depth; null with status telling the step that
// gave no image.
ImagePtr RunStages(const Settings& settings, const RunContext& run, FileJob& job,
                   ConvertStatus& status) {
  ImagePtr image(LoadRadiance(job.inputPath, status));
  int width = 0, height = 0;
  ReadSize(image.get(), width, height);
  if (width == 0 || height == 0) {
    if (status.ok()) status = Failed(ConvertStep::Decode);
    return nullptr;
  }
  job.sourceDepth = static_cast<int32_t>(FreeImage_GetBPP(image.get()));
  job.bitsPerPixel = OutputDepthFor(run.outputFormat, job.sourceDepth);
  // An extension outside the format table has no depth to be written at.
  if (!run.outputFormat.row) {
    status = Failed(ConvertStep::OutputDepth);
    return nullptr;
  }
  const FormatEntry& format = *run.outputFormat.row;

  // Each step takes the image and gives the one to go on with; the first that gives none
  // ends the file, with what FreeImage said while it ran.
  TakeImageLibraryMessage();
  auto step = [&](ConvertStep name, FIBITMAP* next) {
    image.reset(next);
    std::string message = TakeImageLibraryMessage();
    if (!image) {
      status = Failed(name);
      status.detail = std::move(message);
    }
    return image != nullptr;
  };
  const TransformSettings& transform = settings.Transform;
  const AdjustmentSettings& adjustment = settings.Adjustment;
  const ToneMappingSettings& tone = settings.ToneMapping;
  const bool keepFloats = job.bitsPerPixel == 96 && !ChangesBytes(settings);
  // A float image is tone mapped before it is rotated, unless it keeps its scene values.
  auto memoryRefused = [&] {
    if (ToneMappingFits(image.get(), tone, keepFloats)) return false;
    status = Failed(ConvertStep::ToneMappingMemory);
    return true;
  };
  const bool mappedAtTurn = RotationMapsTones(transform, tone, keepFloats);
  if ((transform.DoImageRotation && memoryRefused()) ||
      !step(ConvertStep::Rotation, ApplyRotation(image.release(), transform, tone, keepFloats)))
    return nullptr;
  ReadSize(image.get(), width, height);
  if (!step(ConvertStep::Resize, ApplyResize(image.release(), width, height, transform)))
    return nullptr;
  ReadSize(image.get(), width, height);
  if (!step(ConvertStep::IconSize, ApplyIconLimit(image.release(), format, width, height)) ||
      !step(ConvertStep::StandardType, ToStandardType(image.release())))
    return nullptr;
  if (!mappedAtTurn &&
      (memoryRefused() ||
       !step(ConvertStep::ToneMapping, ApplyToneMapping(image.release(), tone, keepFloats))))
    return nullptr;
  ApplyFlip(image.get(), transform);
  if (!step(ConvertStep::ColorAdjustment, ApplyColorAdjustments(image.release(), adjustment)) ||
      !step(ConvertStep::Greyscale, ApplyGreyscale(image.release(), adjustment)) ||
      !step(ConvertStep::Threshold, ApplyThreshold(image.release(), adjustment)) ||
      !step(ConvertStep::Dither, ApplyDither(image.release(), adjustment)) ||
      !step(ConvertStep::Frame, ApplyFrame(image.release(), width, height, settings.Frame)))
    return nullptr;
  job.namingWidth = width;
  job.namingHeight = height;
  job.frameNumber = 1;
  const WatermarkSettings& watermark = settings.Watermark;
  const WatermarkInput input{watermark, settings.Frame, run.watermarkFont.get(),
                             watermark.DoWatermark == 1
                                 ? ExpandWatermarkText(watermark.Text, run, job, LocalNow())
                                 : std::string()};
  if (!step(ConvertStep::Watermark, ApplyWatermark(image.release(), width, height, input)) ||
      !step(ConvertStep::OutputDepth,
            ConvertToOutputDepth(image.release(), format, job.bitsPerPixel)))
    return nullptr;
  return image;
}

}  // namespace

ConvertStatus RenderFile(const Settings& settings, const RunContext& run, FileJob& job) {
  ConvertStatus status;
  ImagePtr image = RunStages(settings, run, job, status);
  if (image) {
    job.temporaryPath = BuildTemporaryPath(settings.Advanced, run, job);
    PendingFile& output = job.output;
    std::string refusal;
    TakeImageLibraryMessage();
    if (!output.Create(OutputFolderOf(settings.Advanced, run, job), job.temporaryPath) ||
        !EncodeOutputFile(image.get(), output, run.outputFormat, job.bitsPerPixel, settings.Output,
                          &refusal) ||
        !output.Finish()) {
      status = Failed(ConvertStep::Save, output.error());
      // A failed write is told by the system's reason alone: what the encoder says of it
      // then ("Failed to encode image") tells nothing more.
      if (!refusal.empty())
        status.detail = std::move(refusal);
      else if (status.systemError == 0)
        status.detail = TakeImageLibraryMessage();
      DiscardFile(job);
    }
  }
  job.status = status;
  return status;
}

ConvertStatus CommitFile(const Settings& settings, const RunContext& run, FileJob& job,
                         RunOutputs* written) {
  job.outputPath = BuildOutputPath(settings.Advanced, run, job);
  // The system reads a path only up to a NUL byte: the file there is not the one named.
  if (job.outputPath.find('\0') != std::string::npos) {
    job.status = Failed(ConvertStep::Replace, EINVAL);
    DiscardFile(job);
    return job.status;
  }
  // A name that leads back to the input (converting hdr into its own folder, a link) would
  // replace the picture with its converted copy.
  if (IsSameFile(job.inputPath, job.outputPath)) {
    job.status = Failed(ConvertStep::OutputIsInput);
    DiscardFile(job);
    return job.status;
  }
  // Two inputs named alike ("photo.hdr", "photo.pic") would leave one output for both: the
  // first keeps it.
  if (const std::string* earlier = written ? written->InputOf(job.outputPath) : nullptr) {
    job.status = Failed(ConvertStep::OutputOfEarlierFile);
    job.status.earlierInput = *earlier;
    DiscardFile(job);
    return job.status;
  }
  // An existing output is replaced in one step: it is never lost to a failed save.
  if (job.output.Commit(job.outputPath)) {
    job.status = ConvertStatus{};
    job.temporaryPath.clear();
    if (written) written->Add(job.outputPath, job.inputPath);
  } else {
    job.status = Failed(ConvertStep::Replace, job.output.error());
    DiscardFile(job);
  }
  return job.status;
}

void DiscardFile(FileJob& job) {
  job.output.Discard();
  job.temporaryPath.clear();
}

ConvertStatus ConvertFile(const Settings& settings, const RunContext& run, FileJob& job) {
  if (!RenderFile(settings, run, job).ok()) return job.status;
  return CommitFile(settings, run, job);
}

void RemoveStaleTemporaries(const std::string& folder, int64_t startedNanoseconds) {
  FolderReader reader(folder);
  if (!reader.isOpen()) return;
  std::vector<std::pair<std::string, struct stat>> stale;
  while (const char* name = reader.Next()) {
    if (!IsTemporaryName(name)) continue;
    struct stat info;
    // Another user's copy keeps its journal where this one cannot look.
    if (fstatat(reader.fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != geteuid())
      continue;
    const int64_t written = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    if (written < startedNanoseconds) stale.emplace_back(name, info);
  }
  // Read after the folder: a file is in a journal before it is in a folder.
  const std::set<std::pair<dev_t, ino_t>> inWork =
      stale.empty() ? std::set<std::pair<dev_t, ino_t>>() : ProcessJournal().LiveFiles();
  for (const auto& [name, info] : stale)
    if (!inWork.count({info.st_dev, info.st_ino})) unlinkat(reader.fd(), name.c_str(), 0);
}

void EnsureOutputFolder(const std::string& outputFolder, const std::string& relative) {
  std::string path = outputFolder;
  if (IsFolder(path + relative)) return;
  for (size_t start = 0, slash; (slash = relative.find('/', start)) != std::string::npos;
       start = slash + 1) {
    path += relative.substr(start, slash - start + 1);
    if (!IsFolder(path)) MakeFolder(path);
  }
}
