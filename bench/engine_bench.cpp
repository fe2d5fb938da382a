// Time ConvertFile takes for a 2048 x 1024 Radiance file next to the bare FreeImage calls it
// stands for (load, tone map, depth conversion, save), measured in the same run. Prints the
// ratio, then our Radiance reader next to FreeImage's, and what the frame and the watermark
// cost next to the tone mapping.
#include <FreeImage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "clock.h"
#include "context.h"
#include "default_settings.h"
#include "encoding.h"
#include "files.h"
#include "image_libraries.h"
#include "naming.h"
#include "output_writer.h"
#include "pending_file.h"
#include "pipeline.h"
#include "radiance_reader.h"
#include "radiance_writer.h"
#include "settings.h"
#include "stages.h"
#include "temp_folder.h"
#include "watermark.h"

namespace {

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

FloatImage Scene(int w, int h) {
  FloatImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float sky = std::pow(10.0f, -3.0f + 6.5f * float(h - y) / float(h));
      const float sun =
          std::exp(-((x - w * 0.7f) * (x - w * 0.7f) + (y - h * 0.3f) * (y - h * 0.3f)) / 900.0f);
      float* p = image.At(x, y);
      p[0] = sky * (0.6f + 0.4f * std::sin(x * 0.01f)) + 4000 * sun;
      p[1] = sky * 0.8f + 3500 * sun;
      p[2] = sky * (1.0f - 0.3f * std::cos(y * 0.02f)) + 3000 * sun;
    }
  return image;
}

// What ConvertFile does for ext with the default settings, as bare FreeImage calls with the
// same save flags.
void BareCalls(const std::string& input, const std::string& output, const std::string& ext,
               int flags) {
  FIBITMAP* loaded = FreeImage_Load(FIF_HDR, input.c_str(), 0);
  FIBITMAP* mapped = FreeImage_TmoFattal02(loaded, 0.5, 0.85);
  FreeImage_Unload(loaded);
  FIBITMAP* converted = ext == "png" ? FreeImage_ConvertToRGB16(mapped) : mapped;
  if (converted != mapped) FreeImage_Unload(mapped);
  FreeImage_Save(ext == "png" ? FIF_PNG : FIF_JPEG, converted, output.c_str(), flags);
  FreeImage_Unload(converted);
}

// Our reader next to FreeImage_Load on the same run-length file, taking turns at going first.
void LoadCosts(const std::string& input, int rounds) {
  std::vector<double> ours, theirs;
  bool same = true;
  for (int i = 0; i < rounds; ++i) {
    FIBITMAP* read = nullptr;
    FIBITMAP* loaded = nullptr;
    RadianceResult result;
    auto runOurs = [&] { ours.push_back(Seconds([&] { read = ReadRadiance(input, result); })); };
    auto runTheirs = [&] {
      theirs.push_back(Seconds([&] { loaded = FreeImage_Load(FIF_HDR, input.c_str(), 0); }));
    };
    if (i % 2)
      runTheirs(), runOurs();
    else
      runOurs(), runTheirs();
    const size_t bytes = size_t{12} * FreeImage_GetWidth(loaded);
    for (unsigned y = 0; read && loaded && y < FreeImage_GetHeight(loaded); ++y)
      same = same && std::memcmp(FreeImage_GetScanLine(read, y), FreeImage_GetScanLine(loaded, y),
                                 bytes) == 0;
    if (!read || !loaded) same = false;
    FreeImage_Unload(read);
    FreeImage_Unload(loaded);
  }
  std::printf("\nThe load of the 2048 x 1024 run-length file, median of %d rounds\n", rounds);
  std::printf("%12s %20s %8s %12s\n", "ours (ms)", "FreeImage_Load (ms)", "ratio", "same floats");
  std::printf("%12.2f %20.2f %8.3f %12s\n", Median(ours) * 1e3, Median(theirs) * 1e3,
              Median(ours) / Median(theirs), same ? "yes" : "NO");
}

// A 20-pixel frame and the default text watermark on, with its font loaded into the run; or
// both off.
void SetDecorations(bool on, Settings& settings, RunContext& run) {
  auto& frame = settings.Frame;
  frame.DoFrame = on;
  frame.SolidLeft = frame.SolidRight = frame.SolidTop = frame.SolidBottom = on ? 20 : 0;
  settings.Watermark.DoWatermark = on;
  run.watermarkFont = on ? LoadWatermarkFont(settings.Watermark) : nullptr;
  if (on && !run.watermarkFont) std::fprintf(stderr, "watermark font not loaded\n");
}

using Stage = std::function<FIBITMAP*(FIBITMAP*, int, int)>;

// Seconds a stage takes on a copy of image, median of rounds; the copy is not counted.
double StageSeconds(FIBITMAP* image, int rounds, const Stage& stage) {
  const int w = static_cast<int>(FreeImage_GetWidth(image)),
            h = static_cast<int>(FreeImage_GetHeight(image));
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    FIBITMAP* copy = FreeImage_Clone(image);
    FIBITMAP* result = nullptr;
    times.push_back(Seconds([&] { result = stage(copy, w, h); }));
    if (!result) std::fprintf(stderr, "stage failed\n");
    FreeImage_Unload(result);
  }
  return Median(times);
}

// The frame and the watermark next to the tone mapping they follow, on the same image.
void StageCosts(const std::string& input, int rounds) {
  FIBITMAP* loaded = FreeImage_Load(FIF_HDR, input.c_str(), 0);
  std::vector<double> toneTimes;
  FIBITMAP* mapped = nullptr;
  for (int i = 0; i < rounds; ++i) {
    FreeImage_Unload(mapped);
    toneTimes.push_back(Seconds([&] { mapped = FreeImage_TmoFattal02(loaded, 0.5, 0.85); }));
  }
  FreeImage_Unload(loaded);
  const double tone = Median(toneTimes);

  Settings settings = DefaultSettings();
  auto& frame = settings.Frame;
  auto& watermark = settings.Watermark;
  RunContext run;
  FileJob job;
  job.inputPath = input;
  // As the pipeline calls them; the watermark's text is expanded for the file as part of it.
  const Stage frameStage = [&](FIBITMAP* image, int w, int h) {
    return ApplyFrame(image, w, h, frame);
  };
  const Stage watermarkStage = [&](FIBITMAP* image, int w, int h) {
    const WatermarkInput in{watermark, frame, run.watermarkFont.get(),
                            watermark.DoWatermark == 1
                                ? ExpandWatermarkText(watermark.Text, run, job, LocalNow())
                                : std::string()};
    return ApplyWatermark(image, w, h, in);
  };
  struct Case {
    const char* name;
    std::function<void()> set;
    const Stage& stage;
  };
  const Case cases[] = {
      {"frame off", [&] { frame.DoFrame = 0; }, frameStage},
      {"frame 20 px",
       [&] {
         frame.DoFrame = 1;
         frame.SolidLeft = frame.SolidRight = frame.SolidTop = frame.SolidBottom = 20;
       },
       frameStage},
      {"frame, opacity 128", [&] { frame.SolidOpacity = 128; }, frameStage},
      {"watermark off", [&] { watermark.DoWatermark = 0; }, watermarkStage},
      {"text watermark", [&] { watermark.DoWatermark = 1; }, watermarkStage},
      {"text, antialiased", [&] { watermark.TextAntialiasing = 1; }, watermarkStage},
  };
  std::printf("\nStages on the tone-mapped 2048 x 1024 image, median of %d rounds\n", rounds);
  std::printf("%-20s %12s %14s\n", "stage", "time (ms)", "of tone map");
  std::printf("%-20s %12.2f %14.4f\n", "tone mapping", tone * 1e3, 1.0);
  for (const Case& c : cases) {
    c.set();
    if (&c.stage == &watermarkStage) run.watermarkFont = LoadWatermarkFont(watermark);
    const double t = StageSeconds(mapped, rounds, c.stage);
    std::printf("%-20s %12.2f %14.4f\n", c.name, t * 1e3, t / tone);
  }
  FreeImage_Unload(mapped);
}

// The save alone: FreeImage writing the file itself next to our write path (through a handle
// of ours into an unnamed file, every write checked, then linked in), on the same image. The
// sync to the disk, which FreeImage's save does not do, is timed on its own.
void SaveCosts(const std::string& input, const std::string& folder, int rounds) {
  const Settings settings = DefaultSettings();
  FIBITMAP* loaded = FreeImage_Load(FIF_HDR, input.c_str(), 0);
  FIBITMAP* mapped = FreeImage_TmoFattal02(loaded, 0.5, 0.85);
  FreeImage_Unload(loaded);
  std::printf("\nThe save of the tone-mapped 2048 x 1024 image, median of %d rounds\n", rounds);
  std::printf("%-8s %12s %12s %8s %12s\n", "format", "ours (ms)", "direct (ms)", "ratio",
              "+ sync (ms)");
  for (const char* ext : {"png", "jpg", "tiff", "bmp", "tga", "ppm"}) {
    const OutputFormat format = PrepareOutputFormat(ext, settings.Output);
    const std::string ours = folder + "ours." + ext, direct = folder + "direct." + ext;
    std::vector<double> oursTimes, syncTimes, directTimes;
    for (int i = 0; i < rounds; ++i) {
      // Both write a new file: replacing one costs the file system alike on either path.
      RemoveFile(ours), RemoveFile(direct);
      PendingFile file;
      bool ok = true;
      const double encode = Seconds([&] {
        ok = file.Create(folder, folder + ".bench.partial") &&
             EncodeOutputFile(mapped, file, format, 24, settings.Output);
      });
      syncTimes.push_back(Seconds([&] { ok = ok && file.Finish(); }));
      oursTimes.push_back(encode + Seconds([&] { ok = ok && file.Commit(ours); }));
      if (!ok) std::fprintf(stderr, "%s: our save failed\n", ext);
      directTimes.push_back(Seconds([&] {
        if (!FreeImage_Save(static_cast<FREE_IMAGE_FORMAT>(format.row->formatId), mapped,
                            direct.c_str(), format.saveFlags))
          std::fprintf(stderr, "%s: FreeImage's save failed\n", ext);
      }));
    }
    std::printf("%-8s %12.2f %12.2f %8.3f %12.2f\n", ext, Median(oursTimes) * 1e3,
                Median(directTimes) * 1e3, Median(oursTimes) / Median(directTimes),
                Median(syncTimes) * 1e3);
  }
  FreeImage_Unload(mapped);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  InitialiseImageLibraries();
  Settings settings = DefaultSettings();
  TempFolder dir;
  const std::string input = dir / "bench.hdr";
  WriteRadiance(input, Scene(2048, 1024));
  RunContext run;
  run.outputFolder = dir / "out/";
  MakeFolder(run.outputFolder);

  std::printf("2048 x 1024 Radiance file, median of %d rounds\n", rounds);
  std::printf("%-14s %12s %12s %8s\n", "run", "engine (s)", "bare (s)", "ratio");
  struct Case {
    const char* label;
    std::string ext;
    bool decorated;  // with a frame and a text watermark, which the bare calls do not draw
  };
  for (const Case& c : {Case{"png", "png", false}, Case{"jpg", "jpg", false},
                        Case{"png + frame/wm", "png", true}}) {
    const std::string& ext = c.ext;
    SetDecorations(c.decorated, settings, run);
    // Prepared once, as the starter of a run does; each file then gets a job of its own.
    run.outputFormat = PrepareOutputFormat(ext, settings.Output);
    const int flags = run.outputFormat.saveFlags;
    std::vector<double> engine, bare;
    auto runBare = [&] {
      bare.push_back(Seconds([&] { BareCalls(input, dir / ("bare." + ext), ext, flags); }));
    };
    auto runEngine = [&] {
      engine.push_back(Seconds([&] {
        FileJob job;
        job.inputPath = input;
        if (!ConvertFile(settings, run, job).ok()) std::fprintf(stderr, "conversion failed\n");
      }));
    };
    for (int i = 0; i < rounds; ++i) {
      // Take turns at going first, so caches and drift of the machine touch both alike.
      if (i % 2)
        runBare(), runEngine();
      else
        runEngine(), runBare();
    }
    std::printf("%-14s %12.3f %12.3f %8.3f\n", c.label, Median(engine), Median(bare),
                Median(engine) / Median(bare));
  }
  LoadCosts(input, std::max(rounds, 15));
  StageCosts(input, rounds);
  SaveCosts(input, run.outputFolder, rounds);
  return 0;
}
