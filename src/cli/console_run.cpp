// The console conversion run: checks, debug echo of the settings, import, conversion.
#include "console_run.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>
#include <type_traits>
#include <variant>

#include "console.h"
#include "conversion_job.h"
#include "conversion_report.h"
#include "encoding.h"
#include "files.h"
#include "formats.h"
#include "identity.h"
#include "input_table.h"
#include "keyword_ids.h"
#include "keywords.h"
#include "list_jobs.h"
#include "progress_text.h"
#include "settings_table.h"
#include "signatures.h"
#include "text_table.h"
#include "tone_parameters.h"
#include "unicode.h"
#include "watermark.h"

namespace {

constexpr int kAllConverted = 0, kNothingDone = 1, kSomeFailed = 2;

// One input of the command line: a file or list file (path) or a folder (root), and the
// folder its outputs go to.
struct Source {
  std::string path, root, outputFolder;
};

struct Run {
  const Settings& settings;
  bool quiet;
  bool debug;
  InputList input;
  RunContext context;
  std::vector<Source> sources;

  void Progress(const std::string& line) const {
    if (!quiet) ConsoleLine(line);
  }
  void Debug(const std::string& line) const {
    if (debug) ConsoleLine(line);
  }
  // Prints an error line; the run ends with it.
  static bool Fail(const std::string& line) {
    ConsoleErrorLine(line);
    return false;
  }
};

std::string Number(int64_t value) {
  return std::to_string(value);
}
std::string Keyword(int table, int value) {
  return KeywordName(table, value);
}

// A folder as the run uses it: absolute, ending in "/". Relative folders are taken from the
// current folder, as the shell that typed them means them. False for one that starts "..".
bool ResolveFolder(std::string& folder) {
  if (folder.rfind("..", 0) == 0) return false;
  if (folder.empty() || folder[0] != '/') {
    if (folder.rfind("./", 0) == 0) folder.erase(0, 2);
    folder = CurrentFolder() + folder;
  }
  folder = WithTrailingSlash(folder);
  return true;
}

bool CheckInput(const Run& run, const std::string& text, Source& source) {
  run.Debug("Input: " + text);
  if (!ExtensionOf(text).empty()) {
    source.path = text;
    return FileSize(text) > 0 || Run::Fail("Error: Invalid input file");
  }
  source.root = text;
  if (!ResolveFolder(source.root)) return Run::Fail("Error: Incorrect input folder");
  return IsFolder(source.root) || Run::Fail("Error: Invalid input folder");
}

bool CheckOutput(const Run& run, std::string& output) {
  run.Debug("Output: " + output);
  if (!ResolveFolder(output)) return Run::Fail("Error: Incorrect output folder");
  return IsFolder(output) || Run::Fail("Error: Invalid output folder");
}

// Without an output folder, each input's outputs go where a run of that input alone puts
// them: beside the file or list file, or into the folder.
bool CheckInputsAndOutput(Run& run, const ConsoleRequest& request) {
  for (const std::string& text : request.inputs) {
    Source source;
    if (!CheckInput(run, text, source)) return false;
    run.sources.push_back(std::move(source));
  }
  if (!request.outputFolder.empty()) {
    std::string output = request.outputFolder;
    if (!CheckOutput(run, output)) return false;
    for (Source& source : run.sources)
      source.outputFolder = output;
  } else {
    for (Source& source : run.sources) {
      source.outputFolder = source.root.empty() ? FolderOf(source.path) : source.root;
      if (!CheckOutput(run, source.outputFolder)) return false;
    }
  }
  run.context.outputFolder = run.sources.front().outputFolder;
  return true;
}

// The value of a whole-number setting: a flag, a keyword's number or a number.
int32_t WholeNumber(const SettingDef& def, const Settings& settings) {
  return std::visit(
      [](auto* field) -> int32_t {
        if constexpr (std::is_integral_v<std::remove_pointer_t<decltype(field)>>)
          return static_cast<int32_t>(*field);
        else
          return 0;
      },
      // The table's accessors hand out writable fields; here they are only read.
      def.field(const_cast<Settings&>(settings)));
}

// The format's depth and its own settings as the settings table orders them, then its depth
// and quality checks.
bool CheckFormat(const Run& run, const FormatEntry& format) {
  const std::string ext = format.extension;
  const int32_t bpp = run.context.outputFormat.bitsPerPixel;
  run.Debug(std::string(format.depthSetting) + ": " + Number(bpp));
  for (const SettingDef& def : SettingsTable()) {
    if (!def.format || ext != def.format || std::strcmp(def.group, "Output") != 0 ||
        std::strcmp(def.key, format.depthSetting) == 0)
      continue;
    const int32_t value = WholeNumber(def, run.settings);
    run.Debug(std::string(def.echoName ? def.echoName : def.key) + ": " +
              (def.keywordTable >= 0 ? Keyword(def.keywordTable, value) : Number(value)));
  }
  if (!IsAllowedDepth(format, bpp)) return Run::Fail("Error: Invalid " + ext + "-bpp value");
  if (const SettingDef* quality =
          format.qualitySetting ? FindSetting("Output", format.qualitySetting) : nullptr) {
    const int32_t value = WholeNumber(*quality, run.settings);
    if (value < 1 || value > 100) return Run::Fail("Error: Invalid " + ext + "-quality value");
  }
  return true;
}

bool CheckTransform(const Run& run) {
  const auto& t = run.settings.Transform;
  if (t.DoImageRotation) {
    run.Debug("Image Rotation Type: " + Keyword(KwRotationType, t.ImageRotationType));
    run.Debug("Image Rotation: " + Number(t.ImageRotation));
    run.Debug("Image Rotation Back Color: " + t.ImageRotationBackColor);
  }
  if (t.DoImageResize) {
    run.Debug("Width: " + Number(t.ImageWidth) + " " + Keyword(KwSizeUnit, t.ImageWidthUnit));
    if (t.ImageWidth == 0) return Run::Fail("Error: Invalid width value");
    run.Debug("Height: " + Number(t.ImageHeight) + " " + Keyword(KwSizeUnit, t.ImageHeightUnit));
    if (t.ImageHeight == 0) return Run::Fail("Error: Invalid height value");
    run.Debug("Keep Aspect Ratio: " + Number(t.KeepAspectRatio));
    run.Debug("Image Resize Type: " + Keyword(KwResizeType, t.ImageResizeType));
    run.Debug("Image Resize Algorithm: " + Keyword(KwResizeFilter, t.ImageResizeAlgorithm));
  }
  run.Debug("Flip Horizontal: " + Number(t.DoImageFlipHorizontal));
  run.Debug("Flip Vertical: " + Number(t.DoImageFlipVertical));
  return true;
}

// The classic operator reads only an exposure other than 0: a run that leaves the tone
// mapping alone echoes nothing of it.
bool CheckToneMapping(const Run& run) {
  const ToneMappingSettings& tone = run.settings.ToneMapping;
  ToneOperator op = ToneOperator::Classic;
  if (!ToneOperatorOf(tone.Operator, op)) return Run::Fail("Error: Invalid tone mapper");
  if (op == ToneOperator::Classic && tone.Exposure == 0) return true;
  run.Debug("Tone Mapper: " + Keyword(KwToneOperator, tone.Operator));
  for (const ToneParameter& parameter : ToneParameters()) {
    if (!ReadsParameter(op, parameter)) continue;
    const float value = tone.*parameter.field;
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", parameter.decimals, static_cast<double>(value));
    run.Debug(std::string(parameter.label) + ": " + shown);
    if (!InToneRange(parameter, value))
      return Run::Fail("Error: Invalid " + AsciiLower(parameter.label) + " value");
  }
  return true;
}

bool CheckAdjustment(const Run& run) {
  const auto& a = run.settings.Adjustment;
  if (a.DoImageColorCorrection) {
    run.Debug("Brightness: " + Number(a.ImageBrightness));
    if (a.ImageBrightness < -100 || a.ImageBrightness > 100)
      return Run::Fail("Error: Invalid brightness value");
    run.Debug("Contrast: " + Number(a.ImageContrast));
    if (a.ImageContrast < -100 || a.ImageContrast > 100)
      return Run::Fail("Error: Invalid contrast value");
    char gamma[64];
    std::snprintf(gamma, sizeof gamma, "%.2f", static_cast<double>(a.ImageGamma));
    run.Debug(std::string("Gamma: ") + gamma);
    if (!(a.ImageGamma >= 0.01f && a.ImageGamma <= 9.99f))
      return Run::Fail("Error: Invalid gamma value");
    run.Debug("Invert: " + Number(a.ImageInvert));
  }
  run.Debug("Greyscale: " + Number(a.DoImageGreyscale));
  if (a.DoImageThreshold) run.Debug("Image Threshold: " + Number(a.ImageThreshold));
  if (a.DoImageDither)
    run.Debug("Image Dithering Algorithm: " + Keyword(KwDither, a.ImageDitherAlgorithm));
  return true;
}

void EchoFrame(const Run& run) {
  const auto& f = run.settings.Frame;
  run.Debug("Frame: " + Keyword(KwFrameKind, f.DoFrame));
  if (f.DoFrame != 1) return;
  run.Debug("Frame left: " + Number(f.SolidLeft));
  run.Debug("Frame right: " + Number(f.SolidRight));
  run.Debug("Frame top: " + Number(f.SolidTop));
  run.Debug("Frame bottom: " + Number(f.SolidBottom));
  run.Debug("Frame left color: " + f.SolidLeftColor);
  run.Debug("Frame right color: " + f.SolidRightColor);
  run.Debug("Frame top color: " + f.SolidTopColor);
  run.Debug("Frame bottom color: " + f.SolidBottomColor);
  run.Debug("Frame opacity: " + Number(f.SolidOpacity));
}

bool CheckWatermark(Run& run) {
  const auto& w = run.settings.Watermark;
  run.Debug("Watermark: " + Keyword(KwWatermarkKind, w.DoWatermark));
  if (w.DoWatermark == 1) {
    run.Debug("Watermark text: " + w.Text);
    run.Debug("Watermark font: " + w.Font);
    run.Debug("Watermark font size: " + Number(w.FontSize));
    run.Debug("Watermark font leading: " + Number(w.FontLeading));
    run.Debug("Watermark font color: " + w.FontColor);
    run.Debug("Watermark font style: " + Keyword(KwFontStyle, w.FontStyle));
    run.Debug("Watermark font effect: " + Keyword(KwFontEffect, w.FontEffect));
    run.Debug("Watermark text antialiasing: " + Number(w.TextAntialiasing));
    run.Debug("Watermark text alignment: " + Keyword(KwAlignment, w.TextAlignment));
    run.Debug("Watermark text padding: " + Number(w.TextPadding));
    run.Debug("Watermark text opacity: " + Number(w.TextOpacity));
    run.Debug("Watermark background color: " + w.BackColor);
    run.Debug("Watermark background opacity: " + Number(w.BackOpacity));
    run.Debug("Watermark boundary: " + Keyword(KwBoundary, w.TextBoundary));
    run.Debug("Watermark position: " + Keyword(KwPosition, w.TextPosition));
    run.Debug("Watermark offset (x/y): " + Number(w.TextXOffset) + "/" + Number(w.TextYOffset));
    run.Debug("Watermark rotation: " + Number(w.TextRotation));
    run.Debug("Watermark size/mode: " + Keyword(KwSizeMode, w.TextSize));
    run.context.watermarkFont = LoadWatermarkFont(w);
    if (!run.context.watermarkFont) return Run::Fail("Error: Invalid watermark font");
  } else if (w.DoWatermark == 2) {
    run.Debug("Watermark image: " + w.Image);
    run.Debug("Watermark greyscale: " + Number(w.ImageGreyscale));
    run.Debug("Watermark opacity: " + Number(w.ImageOpacity));
    run.Debug("Watermark boundary: " + Keyword(KwBoundary, w.ImageBoundary));
    run.Debug("Watermark position: " + Keyword(KwPosition, w.ImagePosition));
    run.Debug("Watermark offset (x/y): " + Number(w.ImageXOffset) + "/" + Number(w.ImageYOffset));
    run.Debug("Watermark rotation: " + Number(w.ImageRotation));
    run.Debug("Watermark size/mode: " + Keyword(KwSizeMode, w.ImageSize));
    if (FileSize(w.Image) <= 0) return Run::Fail("Error: Invalid watermark image");
  }
  return true;
}

void EchoAdvanced(const Run& run) {
  const auto& a = run.settings.Advanced;
  run.Debug("Filename Mask: " + a.FilenameMask);
  run.Debug("File Timestamp: " + Keyword(KwFileTimestamp, a.FileTimestamp));
  if (a.FileTimestamp == 2) run.Debug("Custom Timestamp: " + Number(a.CustomTimestamp));
  run.Debug("Keep Subfolders: " + Number(a.KeepSubfolders));
}

// Imports each input as the job of its kind; the files found join the run's list once, in
// the order of the inputs. Subfolders are taken below the folder each was found in.
int32_t Import(Run& run) {
  InputList& input = run.input;
  int32_t imported = 0;
  for (const Source& source : run.sources) {
    input.InputRoot = source.root;
    input.InputPath = source.path;
    const std::string outputRoot =
        source.outputFolder == run.context.outputFolder ? std::string() : source.outputFolder;
    std::unique_ptr<ImportJob> job;
    if (!source.root.empty()) {
      job = ImportJob::StartFolder(input, source.root);
    } else {
      const std::string ext = ExtensionOf(source.path);
      if (ext != "txt" && ext != "lst") {
        imported += AddInputFile(input, source.path, outputRoot) ? 1 : 0;
        continue;
      }
      job = ImportJob::StartList(input, source.path);
    }
    job->Wait();
    if (job->systemError() != 0)
      ConsoleErrorLine(FormatText(GetText("Msg", "List not read"), source.path,
                                  std::strerror(job->systemError())));
    std::vector<InputEntry> found = job->TakeFound();
    for (InputEntry& entry : found)
      entry.outputRoot = outputRoot;
    imported += AddInputEntries(input, std::move(found));
  }
  return imported;
}

// The debug lines of a file, printed together as it is committed; without them, a file that
// failed is still named on stderr with its cause, quiet or not.
void ReportFile(const Run& run, const FileReport& report) {
  const FileJob& job = report.job;
  if (!run.debug) {
    if (!job.status.ok())
      ConsoleErrorLine(FormatText(GetText("Msg", "File not converted"), job.inputPath,
                                  DescribeFailure(job.status)));
    return;
  }
  run.Debug("Processing: " + job.inputPath);
  run.Debug("File Format: " + DetectFileType(job.inputPath));
  if (job.status.ok()) {
    run.Debug("[OK] Saving As: " + job.outputPath);
  } else {
    run.Debug("[ERROR] Unable to convert the file!");
    run.Debug("Cause: " + DescribeFailure(job.status));
  }
}

// Shows the file the job is at on the terminal's status line until the job ends.
void FollowOnTerminal(const ConversionJob& job, int32_t files, int width) {
  ProgressState shown;
  while (!job.Finished()) {
    const ProgressState progress = job.Progress();
    if (progress.processedCount > 0 &&
        (progress.processedCount != shown.processedCount || progress.duration != shown.duration)) {
      ConsoleStatus(ProgressLineText(progress.processedCount, files, progress.currentName,
                                     progress.duration, width));
      shown = progress;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ConsoleStatus(std::string());
}

int32_t Convert(Run& run, const ConsoleRequest& request, int32_t& files) {
  ConversionRequest conversion;
  conversion.settings = run.settings;
  conversion.run = run.context;
  conversion.entries = run.input.table.entries();
  conversion.counters = request.counters;
  conversion.randomSeed = request.randomSeed;
  conversion.threads = request.threads;
  conversion.shardIndex = request.shardIndex;
  conversion.shardCount = request.shardCount;
  conversion.onFile = [&run](const FileReport& report) { ReportFile(run, report); };
  std::unique_ptr<ConversionJob> job = ConversionJob::Start(std::move(conversion));
  files = job->fileCount();
  // A terminal watching a run sees where it is; a pipe or a file gets only the lines.
  if (const int width = run.quiet || run.debug ? 0 : ConsoleStatusWidth())
    FollowOnTerminal(*job, files, width);
  return job->Wait();
}

}  // namespace

int RunConsoleConversion(const Settings& settings, const ConsoleRequest& request) {
  Run run{settings, request.quiet, request.debug, InputList{}, RunContext{}, {}};
  run.Progress(GetText("General", "Preparing"));
  if (!CheckInputsAndOutput(run, request)) return kNothingDone;

  const std::string ext =
      request.extension.empty() ? OutputExtensions().front() : request.extension;
  run.Debug("Conversion: " + ext);
  if (OutputExtensionIndex(ext) < 0)
    return Run::Fail("Error: Invalid conversion type"), kNothingDone;
  run.context.outputFormat = PrepareOutputFormat(ext, settings.Output);
  if (!CheckFormat(run, *run.context.outputFormat.row) || !CheckTransform(run) ||
      !CheckToneMapping(run) || !CheckAdjustment(run))
    return kNothingDone;
  EchoFrame(run);
  if (!CheckWatermark(run)) return kNothingDone;
  EchoAdvanced(run);

  run.Progress(GetText("General", "Importing"));
  const int32_t imported = Import(run);
  run.Progress(FormatText(GetText("Msg", "Import complete"), Number(imported)));
  if (imported == 0) {
    ConsoleErrorLine(GetText("Msg", "Conversion is not complete"));
    ConsoleErrorLine(GetText("Msg", "Empty input files"));
    return kNothingDone;
  }

  run.Progress(GetText("General", "Converting"));
  int32_t files = 0;
  const int32_t converted = Convert(run, request, files);
  // A shard that got no file of the list has nothing to fail.
  if (converted == 0 && files > 0) {
    ConsoleErrorLine(GetText("Msg", "Conversion is not complete"));
    ConsoleErrorLine(FormatText(GetText("Msg", "Files converted"), Number(0), Number(files)));
    return kSomeFailed;
  }
  run.Progress(GetText("Msg", "Conversion complete"));
  run.Progress(FormatText(GetText("Msg", "Files converted"), Number(converted), Number(files)));
  return converted == files ? kAllConverted : kSomeFailed;
}
