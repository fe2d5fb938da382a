// A console run on several threads gives what a one-thread run gives: the same files, byte
// for byte, under the same names with the same time stamps, and the same lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <map>

#include "bad_radiance.h"
#include "bitmaps.h"
#include "clock.h"
#include "command_line.h"
#include "files.h"
#include "identity.h"
#include "image_libraries.h"
#include "radiance_patterns.h"
#include "radiance_writer.h"
#include "temp_folder.h"

namespace {

FloatImage Scene(int w, int h, float tint) {
  FloatImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < 3; ++i)
        image.At(x, y)[i] =
            std::pow(10.0f, -3.0f + 6.0f * float(x + y) / float(w + h)) * (tint + 0.25f * i);
  return image;
}

struct RunResult {
  std::string out, err;
  int code = -1;
  std::map<std::string, std::string> files;  // relative path -> bytes
  std::map<std::string, int64_t> times;
};

// Every file below folder, by its path below it.
void ReadTree(const std::string& folder, const std::string& below, RunResult& result) {
  for (const std::string& name : ListFolder(folder + below)) {
    const std::string relative = below + name;
    if (IsFolder(folder + relative)) {
      ReadTree(folder, relative + "/", result);
    } else {
      result.files[relative] = ReadFileBytes(folder + relative);
      result.times[relative] = FileModifiedTime(folder + relative);
    }
  }
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

class ParallelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    InitialiseImageLibraries();
    // A large first file finishes last on several threads: the commits must still come in
    // input order. The broken file fails in the middle of the list.
    Hdr("in/a_large.hdr", 400, 300, 0.5f);
    Hdr("in/b.hdr", 64, 48, 0.75f);
    ASSERT_TRUE(WriteBytes(dir_ / "in/c_broken.hdr", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n"));
    Hdr("in/d.hdr", 50, 70, 1.0f);
    Hdr("in/sub/e.hdr", 80, 40, 1.25f);
    Hdr("in/sub/deeper/f.hdr", 33, 90, 1.5f);
    for (const char* name : {"in/a_large.hdr", "in/b.hdr", "in/d.hdr"})
      ASSERT_TRUE(SetFileModifiedTime(dir_ / name, 1400000000));
    const ImagePtr logo = MakeImage(40, 30, [](int x, int y) {
      return Rgb{static_cast<uint8_t>(x * 6), 200, static_cast<uint8_t>(y * 8)};
    });
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, logo.get(), (dir_ / "logo.png").c_str(), 0));
  }

  void Hdr(const std::string& name, int w, int h, float tint) {
    const std::string path = dir_ / name;
    for (size_t slash = path.find('/', dir_.path().size()); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      MakeFolder(path.substr(0, slash));
    ASSERT_TRUE(WriteRadiance(path, Scene(w, h, tint)));
  }

  // Runs the console with args (split at spaces) and --threads=threads on the folder input
  // into a fresh folder, after prepare has had a chance to put files there.
  RunResult Run(const std::string& args, int threads, const std::string& input = "in/",
                const std::function<void(const std::string&)>& prepare = nullptr) {
    const std::string out = dir_ / ("out" + std::to_string(threads) + "/");
    RunCommand("rm -rf '" + out + "'");
    MakeFolder(out);
    if (prepare) prepare(out);
    Parameters params = {"-i", dir_ / input, "-o",
                         out,  "-d",         "--threads=" + std::to_string(threads)};
    for (size_t start = 0, end; start < args.size(); start = end + 1) {
      end = args.find(' ', start);
      if (end == std::string::npos) end = args.size();
      if (end > start) params.push_back(args.substr(start, end - start));
    }
    RunResult result;
    // The same random name numbers in both runs.
    SeedRandom(1234);
    result.out = CaptureOutput(1, [&] {
      result.err = CaptureOutput(2, [&] { result.code = *HandleCommandLine(params, settings_); });
    });
    result.out = ReplaceAll(result.out, out, "OUT/");
    result.err = ReplaceAll(result.err, out, "OUT/");
    ReadTree(out, "", result);
    return result;
  }

  TempFolder dir_;
  Settings settings_;
};

TEST_F(ParallelRun, FourThreadsGiveWhatOneGives) {
  const std::string wm = "--wm-font=Arial --wm-font-size=14 --wm-back-opacity=200 ";
  const struct {
    const char* name;
    std::string args;
  } cases[] = {
      {"png", "-c png"},
      {"tiff", "-c tiff --tiff-compression=deflate"},
      {"psd", "-c psd"},
      {"dds", "-c dds"},
      {"pcx", "-c pcx"},
      {"jxr", "-c jxr"},
      {"counters in the name", "-c png --filename-mask=%n%_%rnd%_%filename%.%ext%"},
      // The counters drawn into the picture change when the broken file takes none.
      {"text watermark", "-c png " + wm + "--wm-text=No.%n%/%rnd%%eol%%filename%"},
      {"picture watermark", "-c jpg --wm-image=" + dir_ / "logo.png" + " --wm-image-opacity=128"},
      {"flat output folder", "-c bmp --no-subfolders --filename-mask=%filename%_%n%.%ext%"},
      {"original time stamps", "-c png --file-timestamp=original"},
      {"custom time stamps", "-c webp --file-timestamp=custom --file-timestamp-custom=1600000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult one = Run(c.args, 1);
    const RunResult four = Run(c.args, 4);
    EXPECT_EQ(one.code, 2) << "the broken file fails" << one.out << one.err;
    EXPECT_EQ(four.code, one.code);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(one.files.size(), 5u);
    // Files stamped with the time they were written can differ by a second.
    if (c.args.find("--file-timestamp") != std::string::npos) {
      EXPECT_EQ(four.times, one.times);
    }
    ASSERT_EQ(four.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
      ASSERT_TRUE(four.files.count(name)) << name;
      EXPECT_TRUE(four.files.at(name) == bytes) << name << " differs";
    }
  }
}

// Every format on four threads writes what one thread writes. The pictures are noisy: tens
// of thousands of colours each, so an encoder that keeps per-file state in shared memory (a
// colour table, codes made for it) mixes one file's into another's while both are saved.
TEST_F(ParallelRun, EveryFormatOnFourThreadsGivesWhatOneGives) {
  const int sizes[][2] = {{320, 240}, {300, 260}, {280, 200}, {360, 180}, {256, 256}, {310, 230}};
  for (unsigned i = 0; i < std::size(sizes); ++i) {
    const std::string name = dir_ / ("many/" + std::to_string(i) + ".hdr");
    MakeFolder(dir_ / "many");
    ASSERT_TRUE(WriteRadiance(name, MakeNoisyGradient(sizes[i][0], sizes[i][1], i + 1)));
  }
  for (const std::string& ext : OutputExtensions()) {
    SCOPED_TRACE(ext);
    const RunResult one = Run("-c " + ext, 1, "many/");
    const RunResult four = Run("-c " + ext, 4, "many/");
    EXPECT_EQ(one.code, 0) << one.out << one.err;
    EXPECT_EQ(four.code, one.code);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(one.files.size(), std::size(sizes));
    ASSERT_EQ(four.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
      ASSERT_TRUE(four.files.count(name)) << name;
      EXPECT_TRUE(four.files.at(name) == bytes) << name << " differs";
    }
  }
}

TEST_F(ParallelRun, DebugLinesOfEachFileStayTogetherInInputOrder) {
  const RunResult r = Run("-c png", 4);
  const std::string in = dir_ / "in/";
  const std::string expected =
      "Processing: " + in +
      "c_broken.hdr\nFile Format: [ERROR] UNRECOGNIZED\n"
      "[ERROR] Unable to convert the file!\n"
      "Cause: not a Radiance picture, or a header this program cannot read (the file ends "
      "before the resolution line)\n"
      "Processing: " +
      in + "d.hdr\n";
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  EXPECT_LT(r.out.find("a_large.png"), r.out.find("Processing: " + in + "b.hdr"));
  EXPECT_NE(r.out.find("Files converted: 5 of 6"), std::string::npos) << r.out;
}

// Shards run one after another give together what one unsharded run gives.
TEST_F(ParallelRun, ShardsTogetherMakeTheWholeRun) {
  const RunResult whole = Run("-c png", 2);
  std::map<std::string, std::string> together;
  for (int k = 1; k <= 3; ++k) {
    const RunResult shard = Run("-c png --shard=" + std::to_string(k) + "/3", 2);
    for (const auto& [name, bytes] : shard.files) {
      EXPECT_EQ(together.count(name), 0u) << name << " made by two shards";
      together[name] = bytes;
    }
  }
  EXPECT_TRUE(together == whole.files);

  // A shard past the end of the list gets no file, and nothing failed.
  const RunResult empty = Run("-c png --shard=7/7", 2);
  EXPECT_EQ(empty.code, 0) << empty.err;
  EXPECT_TRUE(empty.files.empty());
  EXPECT_NE(empty.out.find("Files converted: 0 of 0"), std::string::npos) << empty.out;
}

// Malformed files among good ones on four threads: nothing is written for them, an output
// they would have replaced stays as it was, no temporary file is left, and the run ends with
// exit code 2.
TEST_F(ParallelRun, MalformedFilesWriteNothing) {
  MakeFolder(dir_ / "mixed");
  Hdr("mixed/a_good.hdr", 120, 90, 1.0f);
  for (BadRadiance kind : AllBadRadiance())
    ASSERT_TRUE(WriteBadRadiance(
        dir_ / ("mixed/bad_" + std::string(BadRadianceName(kind)) + ".hdr"), kind));
  Hdr("mixed/z_good.hdr", 90, 120, 1.0f);
  const RunResult r = Run("-c png", 4, "mixed/", [](const std::string& out) {
    ASSERT_TRUE(WriteBytes(out + "bad_Garbage.png", "old output"));
  });
  EXPECT_EQ(r.code, 2);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : r.files)
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"a_good.png", "bad_Garbage.png", "z_good.png"}));
  EXPECT_EQ(r.files.at("bad_Garbage.png"), "old output");
  // The empty file never joins the list.
  EXPECT_NE(r.out.find("Files converted: 2 of " + std::to_string(AllBadRadiance().size() + 1)),
            std::string::npos)
      << r.out;
}

TEST_F(ParallelRun, BadThreadAndShardValuesAreRefused) {
  for (const char* bad :
       {"--threads=-1", "--threads=x", "--shard=0/3", "--shard=4/3", "--shard=2", "--shard=a/b"}) {
    SCOPED_TRACE(bad);
    const RunResult r = Run(std::string("-c png ") + bad, 1);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.files.empty());
    EXPECT_NE(r.err.find("Error: Invalid"), std::string::npos) << r.err;
  }
}

}  // namespace
