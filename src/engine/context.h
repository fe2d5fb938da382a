// What a conversion reads besides the settings: the run's part (output folder, format,
// watermark font), shared read-only by every file of a run, and one file's job.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats.h"
#include "pending_file.h"
#include "text_drawing.h"

struct OutputFormat {
  const FormatEntry* row = nullptr;  // the format table's row; null for an unknown extension
  std::string extension;
  int32_t bitsPerPixel = 0;  // 0: automatic, resolved for each file from its source depth
  int32_t saveFlags = 0;
  bool automaticDepth = false;
};

// Filled by the starter of a run before the first file and never changed during it, so any
// number of files can read it at once.
struct RunContext {
  std::string outputFolder;  // ends in "/"
  OutputFormat outputFormat;
  std::shared_ptr<const TextFont> watermarkFont;  // for a text watermark; see LoadWatermarkFont
};

// The values of the %n% and %rnd% name tokens; carried from file to file and run to run by
// whoever owns the run.
struct NameCounters {
  int32_t counter = 1;       // %n%
  int32_t randomNumber = 1;  // %rnd%, 1..99999
};

// The step of a conversion that failed.
enum class ConvertStep {
  None,
  Read,          // the input could not be opened or read
  Header,        // not a Radiance picture the decoder takes
  TooLarge,      // a picture over the reader's bounds; the status holds its size
  DecodeMemory,  // less memory to be had than the decoded picture takes
  Decode,        // the decoder gave no image
  Rotation,
  Resize,
  IconSize,
  StandardType,
  ToneMapping,        // the operator refused or failed
  ToneMappingMemory,  // less memory to be had than the operator needs
  ColorAdjustment,
  Greyscale,
  Threshold,
  Dither,
  Frame,
  Watermark,
  OutputDepth,
  Save,                 // the encoder or the write of the temporary file
  Replace,              // renaming the temporary file over the output
  OutputIsInput,        // the output would replace the file being converted
  OutputOfEarlierFile,  // an earlier file of the run was written there; the status names it
};

struct ConvertStatus {
  ConvertStep failed = ConvertStep::None;
  int systemError = 0;            // errno of a failed read, write or rename; 0 when none applies
  int64_t width = 0, height = 0;  // TooLarge: the size the picture's header gives
  std::string earlierInput;       // OutputOfEarlierFile: the input of the output there
  // What the step that failed said of it, in a few words, or empty: the reader's check, an
  // image library's own message, a writer's refusal.
  std::string detail;

  bool ok() const { return failed == ConvertStep::None; }
};

// One file of a run: what the starter gives, what the conversion finds out on the way.
struct FileJob {
  std::string inputPath;
  std::string relativeFolder;  // below the input root, ends in "/", or empty
  std::string outputRoot;      // replaces the run's output folder when not empty
  NameCounters counters;

  int32_t sourceDepth = 0;
  int32_t bitsPerPixel = 0;  // the depth written: the format's, or the automatic one resolved
  int32_t namingWidth = 0;
  int32_t namingHeight = 0;
  int32_t frameNumber = 1;
  std::string outputPath;
  std::string temporaryPath;  // the name the output carries until it is put in place
  PendingFile output;         // the encoded file between RenderFile and CommitFile
  ConvertStatus status;
};
