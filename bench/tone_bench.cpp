// Our gradient-domain operator next to FreeImage_TmoFattal02, measured in the same run: on
// generated scenes of several sizes, its time on one thread and on every core, whether it
// gives the same bytes, and its peak memory; the whole conversion of an 8192 x 4096 panorama
// by the console binary; and a batch of the repository's real files.
#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "child_runs.h"
#include "core_share.h"
#include "default_settings.h"
#include "encoding.h"
#include "files.h"
#include "image_libraries.h"
#include "image_ptr.h"
#include "radiance_reader.h"
#include "radiance_writer.h"
#include "stages.h"
#include "temp_folder.h"
#include "tone/fattal.h"

namespace {

// What the tone stage asks of the operator.
constexpr double kSaturation = 0.5, kAttenuation = 0.85;
// Pictures under this side the tone stage maps without FreeImage's operator, which cannot.
constexpr unsigned kSmallestSide = 32;
constexpr double kPanoramaPixels = 8192.0 * 4096;
// Targets for the panorama's conversion: a share of FreeImage's operator's time, and a peak.
constexpr double kPanoramaTimeShare = 0.6, kPanoramaPeakMiB = 1.45 * 1024;
// Rounds of the sizes below 8192 x 4096; that one takes the rounds the command line gives.
constexpr int kRounds = 5;
// A batch of the real files takes well under a second: more rounds steady its median.
constexpr int kBatchRounds = 11;

int Cores() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

double MiB(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  return h ^ (h >> 15);
}

// A sky over six and a half decades with a sun in it, above dark ground with lit windows, all
// of it grainy so that every level of the pyramid has gradients to attenuate.
FloatImage Scene(int w, int h) {
  FloatImage image(w, h);
  const float sunX = w * 0.7f, sunY = h * 0.3f, sunSpread = float(w) * float(w) / 4500.0f;
  const int horizon = h * 3 / 4;
  for (int y = 0; y < h; ++y) {
    const float sky = std::pow(10.0f, -2.0f + 6.5f * float(horizon - y) / float(horizon));
    for (int x = 0; x < w; ++x) {
      const float grain = 0.8f + 0.4f * float(Hash(x, y) >> 8) / float(1 << 24);
      float* p = image.At(x, y);
      if (y < horizon) {
        const float sun =
            std::exp(-((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY)) / sunSpread);
        p[0] = grain * (sky * (0.6f + 0.4f * std::sin(x * 0.01f)) + 4000 * sun);
        p[1] = grain * (sky * 0.8f + 3500 * sun);
        p[2] = grain * (sky * (1.0f - 0.3f * std::cos(y * 0.02f)) + 3000 * sun);
      } else {
        // Blocks of 24 x 16 pixels, one in five a lit window.
        const float level = grain * (Hash(x / 24, y / 16) % 5 == 0 ? 2.0f : 0.005f);
        p[0] = level;
        p[1] = level * 0.85f;
        p[2] = level * 0.6f;
      }
    }
  }
  return image;
}

enum Operator { kFreeImage, kOursOne, kOursAll, kOperators };

FIBITMAP* MapWith(Operator op, FIBITMAP* image) {
  switch (op) {
    case kFreeImage:
      return FreeImage_TmoFattal02(image, kSaturation, kAttenuation);
    case kOursOne:
      return MapGradientDomain(image, kSaturation, kAttenuation, 1);
    default:
      return MapGradientDomain(image, kSaturation, kAttenuation, Cores());
  }
}

bool SameBytes(FIBITMAP* a, FIBITMAP* b) {
  if (!a || !b || FreeImage_GetWidth(a) != FreeImage_GetWidth(b) ||
      FreeImage_GetHeight(a) != FreeImage_GetHeight(b) ||
      FreeImage_GetBPP(a) != FreeImage_GetBPP(b))
    return false;
  const size_t bytes = size_t{FreeImage_GetWidth(a)} * FreeImage_GetBPP(a) / 8;
  for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
    if (std::memcmp(FreeImage_GetScanLine(a, static_cast<int>(y)),
                    FreeImage_GetScanLine(b, static_cast<int>(y)), bytes) != 0)
      return false;
  return true;
}

// Kilobytes on the "key:" line of /proc/self/status; -1 when it is missing.
long StatusKb(const char* key) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  const size_t length = std::strlen(key);
  while (kb < 0 && std::fgets(line, sizeof line, status))
    if (std::strncmp(line, key, length) == 0 && line[length] == ':')
      kb = std::strtol(line + length + 1, nullptr, 10);
  std::fclose(status);
  return kb;
}

// Starts the peak resident size (VmHWM) again from the present resident size.
bool ResetPeak() {
  FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (!refs) return false;
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}

// Bytes an operator holds at its peak beside its input, in a process of its own: the input is
// read, the peak is reset to what is resident then (writing 5 to /proc/self/clear_refs), the
// operator runs, and its peak is VmHWM less the resident size before it. Negative when that
// cannot be measured.
double OperatorPeakBytes(Operator op, const std::string& input) {
  const std::vector<double> figures = RunChildFigures([&](std::vector<double>& out) {
    RadianceResult result;
    ImagePtr image(ReadRadiance(input, result));
    const long before = StatusKb("VmRSS");
    if (!image || before < 0 || !ResetPeak()) return false;
    ImagePtr mapped(MapWith(op, image.get()));
    const long peak = StatusKb("VmHWM");
    out.push_back((peak - before) * 1024.0);
    return mapped && peak >= 0;
  });
  return figures.empty() ? -1 : figures[0];
}

void WriteScene(const std::string& path, int width, int height) {
  if (RunChild([&] { return WriteRadiance(path, Scene(width, height)) ? 0 : 1; }).exitCode != 0)
    std::fprintf(stderr, "%s could not be written\n", path.c_str());
}

// The three operators on the picture of input, each round in another order; the medians of
// their times, then whether ours on one thread and ours on every core gave FreeImage's bytes.
std::vector<double> OperatorTimes(const std::string& input, int rounds) {
  return RunChildFigures([&](std::vector<double>& out) {
    RadianceResult result;
    ImagePtr image(ReadRadiance(input, result));
    if (!image) return false;
    std::vector<double> times[kOperators];
    bool sameOne = false, sameAll = false;
    for (int round = 0; round < rounds; ++round) {
      ImagePtr mapped[kOperators];
      for (int k = 0; k < kOperators; ++k) {
        const auto op = static_cast<Operator>((round + k) % kOperators);
        const double start = Now();
        mapped[op].reset(MapWith(op, image.get()));
        times[op].push_back(Now() - start);
        if (!mapped[op]) return false;
      }
      if (round == 0) {
        sameOne = SameBytes(mapped[kOursOne].get(), mapped[kFreeImage].get());
        sameAll = SameBytes(mapped[kOursAll].get(), mapped[kFreeImage].get());
      }
    }
    for (const auto& t : times)
      out.push_back(Median(t));
    out.push_back(sameOne);
    out.push_back(sameAll);
    return true;
  });
}

void OperatorTables(const TempFolder& dir, const std::vector<std::pair<int, int>>& sizes,
                    int bigRounds) {
  const std::string all = std::to_string(Cores()) + " thr";
  std::printf("Operators on a generated scene, median of %d rounds (%d at 8192 x 4096)\n", kRounds,
              bigRounds);
  std::printf("%-12s %10s %10s %10s %8s %8s %10s\n", "size", "FI (s)", "ours 1 thr",
              ("ours " + all).c_str(), "1 / FI", "N / FI", "same 1/N");
  std::vector<std::vector<double>> peaks;
  for (const auto& [w, h] : sizes) {
    const std::string input =
        dir / ("scene" + std::to_string(w) + "x" + std::to_string(h) + ".hdr");
    WriteScene(input, w, h);
    const int rounds = w * h >= 8192 * 4096 ? bigRounds : kRounds;
    const std::vector<double> t = OperatorTimes(input, rounds);
    const std::string size = std::to_string(w) + " x " + std::to_string(h);
    if (t.size() != kOperators + 2) {
      std::printf("%-12s the operators failed\n", size.c_str());
    } else {
      std::printf("%-12s %10.3f %10.3f %10.3f %8.3f %8.3f %10s\n", size.c_str(), t[kFreeImage],
                  t[kOursOne], t[kOursAll], t[kOursOne] / t[kFreeImage],
                  t[kOursAll] / t[kFreeImage],
                  (std::string(t[kOperators] > 0 ? "yes" : "NO") + "/" +
                   (t[kOperators + 1] > 0 ? "yes" : "NO"))
                      .c_str());
    }
    std::fflush(stdout);
    std::vector<double> peak;
    for (int op = 0; op < kOperators; ++op)
      peak.push_back(OperatorPeakBytes(static_cast<Operator>(op), input));
    peaks.push_back(peak);
  }

  std::printf(
      "\nPeak memory of each operator beside its input (12 bytes a pixel), MiB and bytes "
      "a pixel\n");
  std::printf("%-12s %10s %16s %16s %16s %16s\n", "size", "input MiB", "FI", "ours 1 thr",
              ("ours " + all).c_str(), "our estimate");
  for (size_t i = 0; i < sizes.size(); ++i) {
    const double pixels = double(sizes[i].first) * sizes[i].second;
    std::printf("%-12s %10.1f",
                (std::to_string(sizes[i].first) + " x " + std::to_string(sizes[i].second)).c_str(),
                MiB(pixels * 12));
    for (double bytes : peaks[i]) {
      if (bytes < 0)
        std::printf(" %16s", "n/a");
      else
        std::printf(" %9.1f (%4.1f)", MiB(bytes), bytes / pixels);
    }
    // What a conversion sets aside for our operator before it starts.
    const double estimate = static_cast<double>(
        GradientDomainMemory(sizes[i].first, sizes[i].second, PoissonBoundary::PaddedSquare));
    std::printf(" %9.1f (%4.1f)\n", MiB(estimate), estimate / pixels);
  }
  std::fflush(stdout);
}

// The panorama converted to a 24-bit PNG by the console binary with the default threads, next
// to FreeImage's operator alone on the same picture, and to the reading of the file and our
// operator alone that the conversion holds; each round in another order.
void PanoramaConversion(const std::string& binary, const TempFolder& dir, const std::string& input,
                        int rounds) {
  std::vector<double> conversion, conversionCpu, bare, read, ours;
  double conversionPeak = 0, barePeak = 0;
  bool failed = false;
  // The picture read, then mapped by op; the times of both, and the child's peak.
  auto readAndMap = [&](Operator op, double& peak) {
    ChildRun run;
    const std::vector<double> t = RunChildFigures(
        [&](std::vector<double>& out) {
          RadianceResult result;
          const double start = Now();
          ImagePtr image(ReadRadiance(input, result));
          out.push_back(Now() - start);
          if (!image) return false;
          const double mapStart = Now();
          ImagePtr mapped(MapWith(op, image.get()));
          out.push_back(Now() - mapStart);
          return mapped != nullptr;
        },
        &run);
    peak = std::max(peak, run.peakMb);
    failed = failed || t.size() != 2;
    return t;
  };
  const std::function<void(int)> runs[] = {
      [&](int round) {
        const std::string out = dir / ("panorama" + std::to_string(round));
        MakeFolder(out);
        const ChildRun run =
            RunBinary(binary, {"-i", input, "-o", out, "-c", "png", "-q", "--PNG-BPP=24"});
        conversion.push_back(run.seconds);
        conversionCpu.push_back(run.cpuSeconds);
        conversionPeak = std::max(conversionPeak, run.peakMb);
        failed = failed || run.exitCode != 0;
      },
      [&](int) {
        const std::vector<double> t = readAndMap(kFreeImage, barePeak);
        if (t.size() == 2) bare.push_back(t[1]);
      },
      [&](int) {
        double peak = 0;
        const std::vector<double> t = readAndMap(kOursAll, peak);
        if (t.size() == 2) read.push_back(t[0]), ours.push_back(t[1]);
      },
  };
  for (int round = 0; round < rounds; ++round)
    for (size_t k = 0; k < std::size(runs); ++k)
      runs[(round + k) % std::size(runs)](round);
  std::printf(
      "\n8192 x 4096 panorama to a 24-bit PNG by the console binary, default threads, "
      "median of %d rounds\n",
      rounds);
  if (failed) std::printf("(a run failed: the figures below are incomplete)\n");
  const double share = Median(conversion) / Median(bare);
  std::printf("%-34s %8.2f s (cpu %.2f s)\n", "whole conversion", Median(conversion),
              Median(conversionCpu));
  std::printf("%-34s %8.2f s\n", "of it: reading the file", Median(read));
  std::printf("%-34s %8.2f s\n",
              ("of it: our operator, " + std::to_string(Cores()) + " threads").c_str(),
              Median(ours));
  std::printf("%-34s %8.2f s\n", "of it: the rest (mostly the save)",
              Median(conversion) - Median(read) - Median(ours));
  std::printf("%-34s %8.2f s\n", "FreeImage's operator alone", Median(bare));
  std::printf("%-34s %8.3f (target <= %.2f: %s)\n", "conversion / FreeImage's operator", share,
              kPanoramaTimeShare, share <= kPanoramaTimeShare ? "met" : "NOT met");
  std::printf("%-34s %8.1f MiB, %.1f bytes a pixel (target <= %.0f MiB: %s)\n",
              "peak of the conversion", conversionPeak,
              conversionPeak * 1024 * 1024 / kPanoramaPixels, kPanoramaPeakMiB,
              conversionPeak <= kPanoramaPeakMiB ? "met" : "NOT met");
  std::printf("%-34s %8.1f MiB, %.1f bytes a pixel\n", "peak, read + FreeImage's operator",
              barePeak, barePeak * 1024 * 1024 / kPanoramaPixels);
  std::fflush(stdout);
}

enum BatchRun { kConsole, kPoolFreeImage, kPoolOursOne, kPoolStage, kBatchRuns };
const char* const kBatchRunNames[] = {"console binary", "pool, FreeImage's operator",
                                      "pool, ours on 1 thread", "pool, tone stage"};

// One file as the pool maps it. Pictures under the operator's smallest side go through the
// tone stage whatever the run, as they do in a conversion.
FIBITMAP* MapInPool(BatchRun run, FIBITMAP* image) {
  const bool small =
      FreeImage_GetWidth(image) < kSmallestSide || FreeImage_GetHeight(image) < kSmallestSide;
  if (run == kPoolStage || small) return ApplyToneMapping(image, {}, false);
  ImagePtr source(image);
  return MapWith(run == kPoolFreeImage ? kFreeImage : kOursOne, source.get());
}

// The files converted by one thread a core, each taking the next file: read, tone map, the
// depth and save of a default PNG. Each file holds a core while it is rendered, as in a
// conversion, so the tone stage borrows only the cores left free.
ChildRun RunPool(BatchRun run, const std::string& folder, const std::vector<std::string>& names,
                 const std::string& out) {
  return RunChild([&] {
    const OutputFormat format = PrepareOutputFormat("png", DefaultSettings().Output);
    // A Radiance picture is 96 bits a pixel.
    const int32_t depth = OutputDepthFor(format, 96);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (int i = 0; i < Cores(); ++i)
      pool.emplace_back([&] {
        for (size_t file; (file = next++) < names.size();) {
          const CoreShare core = CoreShare::ForFile();
          RadianceResult result;
          FIBITMAP* image = ReadRadiance(folder + names[file], result);
          ImagePtr mapped(image ? MapInPool(run, image) : nullptr);
          ImagePtr deep(ConvertToOutputDepth(mapped.release(), *format.row, depth));
          const std::string stem = names[file].substr(0, names[file].rfind('.'));
          if (!deep ||
              !FreeImage_Save(FIF_PNG, deep.get(), (out + stem + ".png").c_str(), format.saveFlags))
            ok = false;
        }
      });
    for (std::thread& thread : pool)
      thread.join();
    return ok ? 0 : 1;
  });
}

// The repository's real files through the console binary with the default threads, next to a
// pool of one thread a core that does the same work with FreeImage's operator (today's
// batch), with ours on one thread, and with the tone stage; each round in another order.
void RealBatch(const std::string& binary, const TempFolder& dir, std::string folder, int rounds) {
  folder = WithTrailingSlash(folder);
  std::vector<std::string> names;
  for (const std::string& name : ListFolder(folder))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".hdr") == 0) names.push_back(name);
  if (names.empty()) {
    std::printf("\nNo .hdr files in %s: no batch\n", folder.c_str());
    return;
  }
  std::vector<double> times[kBatchRuns], cpu[kBatchRuns];
  double peaks[kBatchRuns] = {};
  bool failed[kBatchRuns] = {};
  std::string outs[kBatchRuns];
  for (int round = 0; round < rounds; ++round)
    for (int k = 0; k < kBatchRuns; ++k) {
      const auto which = static_cast<BatchRun>((round + k) % kBatchRuns);
      const std::string out =
          dir / ("batch" + std::to_string(which) + "_" + std::to_string(round) + "/");
      MakeFolder(out);
      if (round == 0) outs[which] = out;
      const ChildRun run = which == kConsole
                               ? RunBinary(binary, {"-i", folder, "-o", out, "-c", "png", "-q"})
                               : RunPool(which, folder, names, out);
      times[which].push_back(run.seconds);
      cpu[which].push_back(run.cpuSeconds);
      peaks[which] = std::max(peaks[which], run.peakMb);
      failed[which] = failed[which] || run.exitCode != 0;
    }
  std::printf("\n%zu real files of %s to PNG (default depth), %d at once, median of %d rounds\n",
              names.size(), folder.c_str(), Cores(), rounds);
  std::printf("%-28s %8s %8s %10s %9s %10s\n", "run", "wall (s)", "cpu (s)", "/ today's",
              "peak MiB", "same files");
  const double today = Median(times[kPoolFreeImage]);
  for (int which = 0; which < kBatchRuns; ++which) {
    bool same = !failed[which];
    for (const std::string& name : names) {
      const std::string png = name.substr(0, name.rfind('.')) + ".png";
      const std::string bytes = ReadFileBytes(outs[which] + png);
      same = same && !bytes.empty() && bytes == ReadFileBytes(outs[kPoolFreeImage] + png);
    }
    std::printf("%-28s %8.2f %8.2f %10.3f %9.1f %10s%s\n", kBatchRunNames[which],
                Median(times[which]), Median(cpu[which]), Median(times[which]) / today,
                peaks[which], same ? "yes" : "NO", failed[which] ? " (a run failed)" : "");
  }
  std::printf(
      "today's batch: the pool with FreeImage's operator; the console binary also starts "
      "a process, lists the folder and syncs each file to the disk\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s PATH-OF-LUMAPORT [ROUNDS-AT-8192x4096 (3; 0 leaves that size out)] "
                 "[FOLDER-OF-REAL-FILES]\n",
                 argv[0]);
    return 2;
  }
  const std::string binary = argv[1];
  const int bigRounds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
  const std::string realFolder = argc > 3 ? argv[3] : LUMAPORT_REAL_HDR;
  InitialiseImageLibraries();
  TempFolder dir;
  std::printf("%d cores\n\n", Cores());

  std::vector<std::pair<int, int>> sizes = {{1024, 512}, {1531, 877}, {2048, 1024}, {4096, 2048}};
  if (bigRounds > 0) sizes.emplace_back(8192, 4096);
  OperatorTables(dir, sizes, bigRounds);
  if (bigRounds > 0) PanoramaConversion(binary, dir, dir / "scene8192x4096.hdr", bigRounds);
  RealBatch(binary, dir, realFolder, kBatchRounds);
  return 0;
}
