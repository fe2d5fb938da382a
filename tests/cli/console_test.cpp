// The real lumaport binary on generated inputs: its lines, its exit codes, its files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "bitmaps.h"
#include "child_process.h"
#include "files.h"
#include "identity.h"
#include "image_readback.h"
#include "instance_lock.h"
#include "radiance_writer.h"
#include "temp_folder.h"

namespace {

struct Result {
  std::string out, err;
  int code = -1;
};

FloatImage Scene(int w, int h) {
  FloatImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int i = 0; i < 3; ++i)
        image.At(x, y)[i] =
            std::pow(10.0f, -3.0f + 6.0f * float(x + y) / float(w + h)) * (0.5f + 0.25f * i);
  return image;
}

class Console : public ::testing::Test {
 protected:
  // Runs lumaport with args (a shell fragment) in the folder dir_.
  Result Run(const std::string& args) { return RunAs("", args); }

  // The same behind prefix, a command that runs it as another user.
  Result RunAs(const std::string& prefix, const std::string& args) {
    Result result;
    const std::string err = "/tmp/lumaport-console-" + std::to_string(getpid()) + ".stderr";
    result.out =
        RunCommand("cd " + ShellQuote(dir_.path()) + " && " + prefix + ShellQuote(LUMAPORT_BINARY) +
                       " " + args + " 2>" + ShellQuote(err) + " </dev/null",
                   &result.code);
    result.err = ReadFileBytes(err);
    RemoveFile(err);
    return result;
  }

  void Hdr(const std::string& name, int w = 48, int h = 40) {
    const std::string path = dir_ / name;
    for (size_t slash = path.find('/', dir_.path().size()); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      MakeFolder(path.substr(0, slash));
    ASSERT_TRUE(WriteRadiance(path, Scene(w, h)));
  }

  std::vector<std::string> Tree(const std::string& folder) {
    std::vector<std::string> files;
    for (const std::string& name : ListFolder(dir_ / folder)) {
      if (IsFolder(dir_ / (folder + name)))
        for (const std::string& inner : Tree(folder + name + "/"))
          files.push_back(name + "/" + inner);
      else
        files.push_back(name);
    }
    return files;
  }

  TempFolder dir_;
};

// A memory control group below the test's own, its memory (and swap, where it is counted)
// limited to limit bytes; removed as it goes. folder() is empty where none can be made: not
// root, no memory controller, or one the group above does not hand down.
class MemoryGroup {
 public:
  explicit MemoryGroup(int64_t limit) {
    std::ifstream groups("/proc/self/cgroup");
    const std::string name = "/lumaport-test-" + std::to_string(getpid());
    std::string line;
    while (folder_.empty() && std::getline(groups, line)) {
      const size_t first = line.find(':'), second = line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const std::string controllers = line.substr(first + 1, second - first - 1);
      std::string path = line.substr(second + 1);
      if (path == "/") path.clear();
      if (controllers.find("memory") != std::string::npos)
        Make("/sys/fs/cgroup/memory" + path + name, "memory.limit_in_bytes", limit,
             "memory.memsw.limit_in_bytes", limit);
      else if (controllers.empty())
        Make("/sys/fs/cgroup" + path + name, "memory.max", limit, "memory.swap.max", 0);
    }
  }
  ~MemoryGroup() {
    if (!folder_.empty()) rmdir(folder_.c_str());
  }
  const std::string& folder() const { return folder_; }

 private:
  static bool WriteNumber(const std::string& path, int64_t value) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    const bool written = std::fprintf(file, "%lld", static_cast<long long>(value)) > 0;
    return std::fclose(file) == 0 && written;
  }

  // The group at folder with its memory limit, and the swap limit where the file is there.
  void Make(const std::string& folder, const char* memory, int64_t limit, const char* swap,
            int64_t swapLimit) {
    if (mkdir(folder.c_str(), 0755) != 0) return;
    const std::string swapFile = folder + "/" + swap;
    if (!WriteNumber(folder + "/" + memory, limit) ||
        (PathExists(swapFile) && !WriteNumber(swapFile, swapLimit))) {
      rmdir(folder.c_str());
      return;
    }
    folder_ = folder;
  }

  std::string folder_;
};

// A Radiance picture of width x height in the fewest bytes: every scanline one run a channel.
std::string SmallestRadiance(int width, int height) {
  std::string line = {2, 2, static_cast<char>(width >> 8), static_cast<char>(width & 0xFF)};
  for (int channel = 0; channel < 4; ++channel)
    for (int left = width; left > 0; left -= 127) {
      line += static_cast<char>(128 + std::min(left, 127));
      line += static_cast<char>(channel < 3 ? 100 : 129);
    }
  std::string bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) +
                      " +X " + std::to_string(width) + "\n";
  for (int y = 0; y < height; ++y)
    bytes += line;
  return bytes;
}

const std::string kHeader =
    "Brivanta HDR to IMAGE 2.6\nCopyright (c) 2026 Brivanta. All rights reserved.\n"
    "http://www.brivanta.example/\n \n";

std::string Summary(int imported, int converted) {
  return "Preparing...\nImporting...\nImport complete, new files added: " +
         std::to_string(imported) +
         "\nConverting...\nConversion complete\nFiles converted: " + std::to_string(converted) +
         " of " + std::to_string(imported) + "\n";
}

TEST_F(Console, FolderTreeKeepsItsSubfolders) {
  Hdr("in/a.hdr"), Hdr("in/sub/b.hdr"), Hdr("in/sub/deep/c.HDRI"), Hdr("in/skip.txt");
  MakeFolder(dir_ / "out");
  Result r = Run("-i in -o out -c png");
  EXPECT_EQ(r.out, kHeader + Summary(3, 3));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Tree("out/"), (std::vector<std::string>{"a.png", "sub/b.png", "sub/deep/c.png"}));
  EXPECT_EQ(Identify(dir_ / "out/sub/deep/c.png", "%w %h"), "48 40");
}

TEST_F(Console, FolderTreeFlattenedWithoutSubfolders) {
  Hdr("in/a.hdr"), Hdr("in/sub/b.hdr");
  MakeFolder(dir_ / "out");
  Result r = Run("-i ./in/ -o out --no-subfolders -c jpg -q");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Tree("out/"), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST_F(Console, SingleFileWritesNextToItself) {
  Hdr("shot.hdr");
  Result r = Run("-i shot.hdr");
  EXPECT_EQ(r.out, kHeader + Summary(1, 1));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Identify(dir_ / "shot.bmp", "%m %w %h"), "BMP3 48 40") << "bmp is the default";
}

TEST_F(Console, ListFile) {
  Hdr("in/a.hdr"), Hdr("in/b.hdr"), Hdr("tree/x/c.hdr");
  const std::string list = "\xEF\xBB\xBF" + dir_.path() + "in/a.hdr  \r\n\r\n  " + dir_.path() +
                           "missing.hdr\r\n" + dir_.path() + "tree\r\nin/b.hdr";
  ASSERT_TRUE(WriteBytes(dir_ / "list.LST", list));
  MakeFolder(dir_ / "out");
  Result r = Run("-i list.LST -o out -c png");
  EXPECT_EQ(r.out, kHeader + Summary(3, 3));
  EXPECT_EQ(Tree("out/"), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
}

// A list file that cannot be read is named with the system's reason; the other inputs convert.
// Root reads any file, so the run is made as an ordinary user when the tests run as root.
TEST_F(Console, AListFileThatCannotBeReadSaysWhy) {
  const std::string prefix =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (getuid() == 0 &&
      RunCommand(prefix + "test -x " + ShellQuote(LUMAPORT_BINARY) + " && echo yes") != "yes\n")
    GTEST_SKIP() << "an ordinary user cannot run " << LUMAPORT_BINARY;
  Hdr("a.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "list.txt", dir_ / "a.hdr\n"));
  chmod(dir_.path().c_str(), 0777);
  chmod((dir_ / "a.hdr").c_str(), 0644);
  chmod((dir_ / "list.txt").c_str(), 0);
  const std::string warning = "Warning: the list file \"list.txt\" could not be read (" +
                              std::string(std::strerror(EACCES)) + ")\n";
  Result alone = RunAs(prefix, "-i list.txt -c png -q");
  EXPECT_EQ(alone.err, warning +
                           "Conversion stopped\nNo input file(s) found. Please, add valid "
                           "file(s) and try again!\n");
  EXPECT_EQ(alone.code, 1);
  Result beside = RunAs(prefix, "-i list.txt a.hdr -c png -q");
  EXPECT_EQ(beside.err, warning);
  EXPECT_EQ(beside.code, 0);
  EXPECT_TRUE(IsFile(dir_ / "a.png"));
}

// After -i, every plain parameter is one more input, as a shell glob gives them; a file named
// twice (or found again in a folder) converts once, and subfolders are taken per folder.
TEST_F(Console, EveryInputOfTheCommandLine) {
  Hdr("a.hdr"), Hdr("b.hdr"), Hdr("dir/c.hdr"), Hdr("dir/sub/d.hdr"), Hdr("far/e.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "list.txt", dir_.path() + "far/e.hdr\n"));
  MakeFolder(dir_ / "out");
  Result r = Run("-i a.hdr b.hdr dir/ -o out list.txt a.hdr -c png");
  EXPECT_EQ(r.out, kHeader + Summary(5, 5));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(Tree("out/"),
            (std::vector<std::string>{"a.png", "b.png", "c.png", "e.png", "sub/d.png"}));

  // Without -o each input's outputs go where a run of it alone puts them.
  Result beside = Run("-i a.hdr dir far/e.hdr -c jpg -q");
  EXPECT_EQ(beside.code, 0) << beside.err;
  for (const char* made : {"a.jpg", "dir/c.jpg", "dir/sub/d.jpg", "far/e.jpg"})
    EXPECT_TRUE(IsFile(dir_ / made)) << made;

  Result missing = Run("-i a.hdr nowhere.hdr -c png -q");
  EXPECT_EQ(missing.err, "Error: Invalid input file\n") << "a later input is checked as the first";
  EXPECT_EQ(missing.code, 1);
}

// The README's recipe: two shards at once on one machine through GNU parallel write together
// what one unsharded run writes, byte for byte, numbered by their place in the whole list.
TEST_F(Console, TwoShardsAtOnceThroughParallel) {
  if (RunCommand("command -v parallel").empty()) GTEST_SKIP() << "GNU parallel is not installed";
  for (int i = 0; i < 7; ++i)
    Hdr((i < 5 ? "in/p" : "in/sub/p") + std::to_string(i) + ".hdr", 120 + 10 * i, 90);
  MakeFolder(dir_ / "whole"), MakeFolder(dir_ / "shards");
  const std::string options = " -c png -q --threads=1 --filename-mask=%n%_%filename%.%ext%";
  ASSERT_EQ(Run("-i in -o whole" + options).code, 0);
  int code = -1;
  const std::string printed = RunCommand(
      "cd " + ShellQuote(dir_.path()) + " && parallel --will-cite --jobs 2 " +
          ShellQuote(LUMAPORT_BINARY) + " -i in -o shards" + options + " --shard={}/2 ::: 1 2 2>&1",
      &code);
  EXPECT_EQ(code, 0) << printed;
  const std::vector<std::string> made = Tree("whole/");
  ASSERT_EQ(made.size(), 7u);
  EXPECT_EQ(Tree("shards/"), made);
  for (const std::string& name : made)
    EXPECT_EQ(ReadFileBytes(dir_ / ("shards/" + name)), ReadFileBytes(dir_ / ("whole/" + name)))
        << name;
}

// The thumbnailer's mode: a PNG no larger than the size asked for, proportions kept, a small
// picture left at its size; a bad call or input prints an error and writes nothing.
TEST_F(Console, Thumbnails) {
  Hdr("wide.hdr", 300, 100), Hdr("small.hdr", 40, 30);
  const struct {
    const char* args;
    const char* size;  // of out.png, or nullptr when the call fails
  } cases[] = {
      {"--thumbnail=128 wide.hdr out.png", "128 43"},
      {"--THUMBNAIL=128 small.hdr out.png", "40 30"},
      {"--thumbnail=0 wide.hdr out.png", nullptr},
      {"--thumbnail=128 wide.hdr", nullptr},
      {"--thumbnail=128 missing.hdr out.png", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    RemoveFile(dir_ / "out.png");
    Result r = Run(c.args);
    EXPECT_EQ(r.out, "");
    if (c.size) {
      EXPECT_EQ(r.code, 0) << r.err;
      EXPECT_EQ(Identify(dir_ / "out.png", "%m %w %h"), std::string("PNG ") + c.size);
    } else {
      EXPECT_EQ(r.code, 1);
      EXPECT_NE(r.err.rfind("Error: ", 0), std::string::npos) << r.err;
      EXPECT_FALSE(PathExists(dir_ / "out.png"));
    }
  }
}

// A parameter this program does not know is named once on stderr; the run is what it would
// have been without it.
TEST_F(Console, UnknownOptionsAreNamed) {
  Hdr("a.hdr");
  Result r = Run("stray -i a.hdr --jpg-qualty=20 -c jpg --tone-mapper=fattal");
  EXPECT_EQ(r.out, kHeader + Summary(1, 1));
  EXPECT_EQ(r.err,
            "Warning: unknown option \"stray\" was ignored\n"
            "Warning: unknown option \"--jpg-qualty=20\" was ignored\n");
  EXPECT_EQ(r.code, 0);
  Result quiet = Run("-i a.hdr --jpg-qualty=20 -c jpg -q");
  EXPECT_EQ(quiet.out + quiet.err, "");
  EXPECT_EQ(quiet.code, 0);
}

// On a terminal one line follows the run and is gone before the summary; a pipe never sees it.
TEST_F(Console, ProgressOnATerminalOnly) {
  for (int i = 0; i < 6; ++i)
    Hdr("in/p" + std::to_string(i) + ".hdr", 1500, 1000);
  const std::string command =
      "cd " + ShellQuote(dir_.path()) + " && COLUMNS=60 script -qec " +
      ShellQuote(ShellQuote(LUMAPORT_BINARY) + " -i in -c png --threads=1") + " /dev/null";
  int code = -1;
  const std::string terminal = RunCommand(command + " </dev/null", &code);
  EXPECT_EQ(code, 0) << terminal;
  EXPECT_NE(terminal.find("(1/6) 0%  "), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("p0.hdr"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\r\033[KConversion complete"), std::string::npos)
      << "the line is cleared before the summary";

  Result piped = Run("-i in -c png --threads=1");
  EXPECT_EQ(piped.out, kHeader + Summary(6, 6));
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);
}

// A line holding a NUL byte names, for the system, the file before it: it is no path, and counts
// as a line that names no file, in UTF-8 as in UTF-16. The file "out/a.hdr" it would have
// replaced stays.
TEST_F(Console, ListLinesWithANulByteAreNotPaths) {
  Hdr("in/a.hdr"), Hdr("in/b.hdr");
  MakeFolder(dir_ / "out");
  ASSERT_TRUE(WriteBytes(dir_ / "out/a.hdr", "keep me"));
  const std::string text = dir_.path() + "in/a.hdr" + std::string("\0.hdr\n", 6) + "in/b.hdr\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : text)
    utf16 += std::string{c, '\0'};
  for (const std::string& list : {text, utf16}) {
    ASSERT_TRUE(WriteBytes(dir_ / "list.txt", list));
    Result r = Run("-i list.txt -o out -c png -d");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Import complete, new files added: 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("in/a.hdr"), std::string::npos) << r.out;
    EXPECT_EQ(Tree("out/"), (std::vector<std::string>{"a.hdr", "b.png"}));
    EXPECT_EQ(ReadFileBytes(dir_ / "out/a.hdr"), "keep me");
  }
}

// photo.hdr and photo.pic both name photo.png: the first input keeps it, the second fails and
// says why, on one thread as on four. A photo.png from before the run is replaced.
TEST_F(Console, InputsWithOneOutputNameKeepTheFirstOutput) {
  Hdr("in/photo.hdr", 48, 40), Hdr("in/photo.pic", 40, 30);
  MakeFolder(dir_ / "alone");
  ASSERT_EQ(Run("-i in/photo.hdr -o alone -c png -q").code, 0);
  const std::string first = ReadFileBytes(dir_ / "alone/photo.png");
  MakeFolder(dir_ / "out");
  ASSERT_TRUE(WriteBytes(dir_ / "out/photo.png", "from an earlier run"));
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string("threads: ") + threads);
    Result r = Run(std::string("-i in -o out -c png -d --threads=") + threads);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("Processing: " + dir_ / "in/photo.pic\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[ERROR] Unable to convert the file!\nCause: the output was already "
                         "written in this run, from " +
                         dir_ / "in/photo.hdr\nConversion complete\nFiles converted: 1 of 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Tree("out/"), std::vector<std::string>{"photo.png"});
    EXPECT_TRUE(ReadFileBytes(dir_ / "out/photo.png") == first);
  }
}

// A picture over the reader's bounds is not "a file of another kind": the cause tells its size
// and the limits.
TEST_F(Console, APictureOverTheBoundsIsToldAsSuch) {
  Hdr("wide.hdr", 40000, 2);
  Result r = Run("-i wide.hdr -c png -d");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("[ERROR] Unable to convert the file!\nCause: the picture is 40000 x 2 "
                       "pixels, larger than this program accepts (32767 pixels a side, "
                       "134217728 in all)\n"),
            std::string::npos)
      << r.out;
}

TEST_F(Console, ErrorLines) {
  Hdr("in/a.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "empty.hdr", ""));
  MakeFolder(dir_ / "in.set");
  const std::pair<const char*, const char*> cases[] = {
      {"-i missing.hdr", "Error: Invalid input file"},
      {"-i empty.hdr", "Error: Invalid input file"},
      {"-i in.set", "Error: Invalid input file"},
      {"-i ../x/", "Error: Incorrect input folder"},
      {"-i nowhere", "Error: Invalid input folder"},
      {"-i in -o ../x", "Error: Incorrect output folder"},
      {"-i in -o nowhere", "Error: Invalid output folder"},
      {"-i in -c PNG", "Error: Invalid conversion type"},
      {"-i in -c png --png-bpp=12", "Error: Invalid png-bpp value"},
      {"-i in -c tiff --tiff-bpp=16", "Error: Invalid tiff-bpp value"},
      {"-i in -c jpg --jpg-quality=0", "Error: Invalid jpg-quality value"},
      {"-i in -c webp --webp-quality=101", "Error: Invalid webp-quality value"},
      {"-i in --height=10", "Error: Invalid width value"},
      {"-i in --width=10", "Error: Invalid height value"},
      {"-i in --brightness=101", "Error: Invalid brightness value"},
      {"-i in --contrast=-101", "Error: Invalid contrast value"},
      {"-i in --gamma=10", "Error: Invalid gamma value"},
      {"-i in --gamma=0.001", "Error: Invalid gamma value"},
      {"-i in --gamma=nan", "Error: Invalid gamma value"},
      {"-i in --exposure=10.5", "Error: Invalid exposure value"},
      {"-i in --tone-mapper=none --exposure=-11", "Error: Invalid exposure value"},
      {"-i in --tone-mapper=fattal --tm-alpha=0", "Error: Invalid alpha value"},
      {"-i in --tone-mapper=fattal --tm-white-percentile=101",
       "Error: Invalid white percentile value"},
      {"-i in --tone-mapper=reinhard --tm-key=nan", "Error: Invalid key value"},
      {"-i in --tone-mapper=drago --tm-bias=1.5", "Error: Invalid bias value"},
      {"-i in --wm-text=Hi --wm-font=NoSuchFontAnywhere", "Error: Invalid watermark font"},
      {"-i in --wm-image=missing.png", "Error: Invalid watermark image"},
      {"-i", "Error: Incorrect number of parameters"},
      {"--jpg-quality -i in", "Error: Incorrect number of parameters"},
      {"--profile=missing.ini -i in", "Error: Invalid profile file"},
  };
  for (const auto& [args, line] : cases) {
    SCOPED_TRACE(args);
    Result r = Run(std::string(args) + " -q");
    EXPECT_EQ(r.err, std::string(line) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 1);
  }
  EXPECT_EQ(ListFolder(dir_ / "in"), std::vector<std::string>{"a.hdr"}) << "nothing was written";
}

TEST_F(Console, GammaLimitsPass) {
  Hdr("in/a.hdr");
  for (const char* gamma : {"0.01", "9.99"})
    EXPECT_EQ(Run(std::string("-i in -q --gamma=") + gamma).code, 0);
}

// Only the chosen operator's numbers are checked: the others may hold anything.
TEST_F(Console, ToneMappingChecksTheChosenOperatorOnly) {
  Hdr("in/a.hdr");
  Result r = Run("-i in -q -d --tone-mapper=Reinhard --tm-key=0.3 --tm-alpha=7 --tm-bias=0");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\nFlip Vertical: 0\nTone Mapper: REINHARD\nExposure: 0.0\nKey: 0.30\n"
                       "White point: 0.00\nGreyscale: 0\n"),
            std::string::npos)
      << r.out;
  // The classic operator with no exposure echoes nothing: DebugEchoesTheSettings holds its
  // lines.
  EXPECT_EQ(Run("-i in -q --tm-key=0 --tm-bias=0").code, 0);
}

TEST_F(Console, NothingImported) {
  ASSERT_TRUE(WriteBytes(dir_ / "photo.jpg", "not really"));
  Result r = Run("-i photo.jpg");
  EXPECT_EQ(r.out, kHeader + "Preparing...\nImporting...\nImport complete, new files added: 0\n");
  EXPECT_EQ(
      r.err,
      "Conversion stopped\nNo input file(s) found. Please, add valid file(s) and try again!\n");
  EXPECT_EQ(r.code, 1);
}

TEST_F(Console, FailedFilesAreCountedAndReported) {
  Hdr("in/a.hdr"), Hdr("in/c.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "in/b.hdr", "#?RADIANCE\n\n-Y 5 +X 5\nbroken"));
  const std::string cause =
      "the picture could not be decoded (the file is too short for 5 scanlines of 5 pixels)\n";
  const std::string named = "Error: \"" + dir_.path() + "in/b.hdr\" was not converted: " + cause;
  Result r = Run("-i in -c png");
  EXPECT_EQ(r.out, kHeader + Summary(3, 2));
  EXPECT_EQ(r.err, named);
  EXPECT_EQ(r.code, 2);
  Result quiet = Run("-i in -c png -q");
  EXPECT_EQ(quiet.out, "") << "quiet mode prints nothing on stdout";
  EXPECT_EQ(quiet.err, named) << "but still names the file that failed";

  Result none = Run("-i in/b.hdr -c png");
  EXPECT_EQ(none.err, "Error: \"in/b.hdr\" was not converted: " + cause +
                          "Conversion stopped\nFiles converted: 0 of 1\n");
  EXPECT_EQ(none.code, 2);
  EXPECT_EQ(Run("-i in/b.hdr -c png -d").err, "Conversion stopped\nFiles converted: 0 of 1\n")
      << "the debug lines give the cause on stdout instead";
}

// ".pic" is Radiance's own extension, found by a folder scan and taken as a single file; other
// programs use it too, and their files fail cleanly.
TEST_F(Console, PicFilesAreRadianceInput) {
  Hdr("in/a.pic"), Hdr("in/sub/b.PIC");
  ASSERT_TRUE(WriteBytes(dir_ / "in/other.pic", "\x12\x34\x56\x78 not Radiance"));
  MakeFolder(dir_ / "out");
  Result r = Run("-i in -o out -c png -q");
  EXPECT_EQ(r.code, 2) << r.out << r.err;
  EXPECT_EQ(Tree("out/"), (std::vector<std::string>{"a.png", "sub/b.png"}));
  Result single = Run("-i in/a.pic -o out -c jpg -q");
  EXPECT_EQ(single.code, 0) << single.out << single.err;
  EXPECT_TRUE(IsFile(dir_ / "out/a.jpg"));
}

TEST_F(Console, DebugEchoesTheSettings) {
  Hdr("in/a.hdr");
  Result r =
      Run("-i in -c png -q -d --png-compression=zlib6 --rotation=90 --width=50 --height=50 "
          "--brightness=5 --fr-solid-left=3 --fr-solid-top-color=FF0000 --file-timestamp=custom "
          "--file-timestamp-custom=1600000000 --wm-text=\"Hi %width%\" --wm-font-style=bold "
          "--wm-text-position=topleft");
  const std::string in = dir_.path() + "in/";
  EXPECT_EQ(
      r.out,
      "Input: in\nOutput: " + in +
          "\nConversion: png\nPNG BPP: 0\nPNG Compression: PIZ\n"
          "PNG Interlaced: 0\nImage Rotation Type: SIMPLE\nImage Rotation: 90\n"
          "Image Rotation Back Color: 000000\nWidth: 50 PIXELS\nHeight: 50 PIXELS\n"
          "Keep Aspect Ratio: 0\nImage Resize Type: ALLIMAGES\nImage Resize Algorithm: BICUBIC\n"
          "Flip Horizontal: 0\nFlip Vertical: 0\nBrightness: 5\nContrast: 0\nGamma: 1.00\nInvert: "
          "0\n"
          "Greyscale: 0\nFrame: SOLID\nFrame left: 3\nFrame right: 0\nFrame top: 0\nFrame bottom: "
          "0\n"
          "Frame left color: 000000\nFrame right color: 000000\nFrame top color: FF0000\n"
          "Frame bottom color: 000000\nFrame opacity: 255\nWatermark: TEXT\n"
          "Watermark text: Hi %width%\nWatermark font: Arial\nWatermark font size: 14\n"
          "Watermark font leading: 0\nWatermark font color: FFFFFF\nWatermark font style: BOLD\n"
          "Watermark font effect: NONE\nWatermark text antialiasing: 0\n"
          "Watermark text alignment: LEFT\nWatermark text padding: 0\nWatermark text opacity: 255\n"
          "Watermark background color: 000000\nWatermark background opacity: 1\n"
          "Watermark boundary: IMAGE\nWatermark position: TOPLEFT\nWatermark offset (x/y): 10/10\n"
          "Watermark rotation: 0\nWatermark size/mode: FIXED\n"
          "Filename Mask: %filename%.%ext%\nFile Timestamp: CUSTOM\nCustom Timestamp: 1600000000\n"
          "Keep Subfolders: 1\nProcessing: " +
          in +
          "a.hdr\nFile Format: [ERROR] UNRECOGNIZED\n"
          "[OK] Saving As: " +
          in + "a.png\n");
  EXPECT_EQ(r.code, 0);
}

// Each format's own settings follow its depth, named and shown as they always were.
TEST_F(Console, DebugEchoOfEachFormatsOwnSettings) {
  Hdr("in/a.hdr");
  const std::pair<const char*, const char*> cases[] = {
      {"-c bmp --bmp-compression=rle --bmp-color-table=exact",
       "BMP BPP: 0\nBMP Compression: RLE\nBMP Color Table: EXACT\n"},
      {"-c dds", "DDS BPP: 0\n"},
      {"-c exr --exr-compression=piz", "EXR BPP: 0\nEXR Compression: PIZ\n"},
      {"-c jpg --jpg-quality=80 --jpg-chroma=high --jpg-save-as=progressive",
       "JPG BPP: 0\nJPG Quality: 80\nJPG Chroma Subsampling: HIGH\nJPG Save As: PROGRESSIVE\n"},
      {"-c png --png-bpp=48 --png-interlaced",
       "PNG BPP: 48\nPNG Compression: NONE\nPNG Interlaced: 1\n"},
      {"-c tga --tga-compression=rle", "TGA BPP: 0\nTGA Compression: RLE\n"},
      {"-c tiff --tiff-compression=lzw --tiff-color-mode=cmyk",
       "TIFF BPP: 0\nTIFF Compression: LZW\nTIFF Color Mode: CMYK\n"},
      {"-c webp --webp-quality=77", "WEBP BPP: 0\nWEBP Quality: 77\n"},
  };
  for (const auto& [args, lines] : cases) {
    SCOPED_TRACE(args);
    const Result r = Run(std::string("-i in -q -d ") + args);
    const size_t from = r.out.find('\n', r.out.find("Conversion: ")) + 1;
    const size_t to = r.out.find("Flip Horizontal: ");
    ASSERT_NE(to, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(from, to - from), lines);
    EXPECT_EQ(r.code, 0);
  }
}

TEST_F(Console, DebugEchoOfAnImageWatermark) {
  Hdr("in/a.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "logo.png", "not empty"));
  Result r = Run(
      "-i in -q -d --wm-image=logo.png --wm-image-opacity=128 --wm-image-position=middlecenter");
  EXPECT_NE(
      r.out.find(
          "Watermark: IMAGE\nWatermark image: logo.png\nWatermark greyscale: 0\n"
          "Watermark opacity: 128\nWatermark boundary: IMAGE\nWatermark position: MIDDLECENTER\n"
          "Watermark offset (x/y): 10/10\nWatermark rotation: 0\nWatermark size/mode: FIXED\n"
          "Filename Mask: "),
      std::string::npos)
      << r.out;
}

// Every stage of the pipeline at once, into the formats people open elsewhere: each file is
// read back by ImageMagick at the size the rotation and resize give, with the frame on top.
TEST_F(Console, EveryStageOnWritesValidFiles) {
  Hdr("in/a.hdr", 90, 61);
  const ImagePtr logo = MakeImage(12, 9, [](int, int) { return Rgb{0, 200, 0}; });
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, logo.get(), (dir_ / "logo.png").c_str(), 0));
  const std::string stages =
      "--rotation=90 --width=80 --height=50 --flip-horizontal --brightness=10 --contrast=5 "
      "--greyscale --threshold=100 --dither=bayer4 --fr-solid-left=4 --fr-solid-right=4 "
      "--fr-solid-top=4 --fr-solid-bottom=4 --fr-solid-left-color=FF0000 "
      "--fr-solid-top-color=0000FF --fr-solid-right-color=FF0000 --fr-solid-bottom-color=0000FF";
  const std::string watermarks[] = {
      "--wm-text=\"%filename%%EOL%%width%\" --wm-back-opacity=255 --wm-back-color=00C800",
      "--wm-image=logo.png --wm-image-position=topleft"};
  for (const std::string ext : {"png", "jpg", "tiff", "bmp", "psd", "dds"})
    for (const std::string& watermark : watermarks) {
      SCOPED_TRACE(ext + " " + watermark);
      RemoveFile(dir_ / ("in/a." + ext));
      Result r = Run("-i in -q -c " + ext + " " + stages + " " + watermark);
      ASSERT_EQ(r.code, 0) << r.err;
      const RgbImage image = ReadBack(dir_ / ("in/a." + ext));
      ASSERT_TRUE(image.ok()) << image.error;
      EXPECT_EQ(image.width, 80);
      EXPECT_EQ(image.height, 50);
      auto near = [](const uint8_t* p, int r0, int g0, int b0) {
        return std::abs(p[0] - r0) < 40 && std::abs(p[1] - g0) < 40 && std::abs(p[2] - b0) < 40;
      };
      EXPECT_TRUE(near(image.At(1, 25), 255, 0, 0)) << "left side";
      EXPECT_TRUE(near(image.At(40, 1), 0, 0, 255)) << "top side";
      int green = 0;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
          green += near(image.At(x, y), 0, 200, 0);
      EXPECT_GT(green, 40) << "the watermark's green is there";
    }
}

// Offsets that leave the watermark no room at all: the file converts without it.
TEST_F(Console, WatermarkWithoutRoomIsLeftOut) {
  Hdr("in/a.hdr");
  Result r = Run("-i in -q -c png --wm-text=Hi --wm-back-opacity=255 --wm-text-x-offset=48");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Identify(dir_ / "in/a.png", "%w %h"), "48 40");
}

// Converting a Radiance file to hdr next to itself would replace it with the converted copy.
TEST_F(Console, AnOutputOverItsOwnInputFailsAndKeepsTheInput) {
  Hdr("a.hdr");
  const std::string before = ReadFileBytes(dir_ / "a.hdr");
  Result r = Run("-i a.hdr -c hdr -d");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(ReadFileBytes(dir_ / "a.hdr"), before);
  EXPECT_EQ(ListFolder(dir_.path()), std::vector<std::string>{"a.hdr"});
  EXPECT_NE(r.out.find("[ERROR] Unable to convert the file!\n"
                       "Cause: the output would replace the input file\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("[OK]"), std::string::npos);
}

// Under an address-space limit too tight for the tone mapping the file fails with that cause,
// before the operator starts; with room it converts to the same bytes as without a limit.
TEST_F(Console, ToneMappingWithoutTheMemoryItNeedsFails) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  Hdr("big.hdr", 2048, 1024);
  MakeFolder(dir_ / "free");
  ASSERT_EQ(Run("-i big.hdr -o free -c png -q").code, 0);
  const std::string complete = ReadFileBytes(dir_ / "free/big.png");
  const struct {
    const char* bytes;
    int code;
    const char* line;
  } cases[] = {
      {"160000000", 2,
       "[ERROR] Unable to convert the file!\nCause: not enough memory to tone map the picture\n"},
      {"1500000000", 0, "[OK] Saving As: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("address space of ") + c.bytes + " bytes");
    const std::string out = std::string("out") + c.bytes;
    MakeFolder(dir_ / out);
    Result r =
        RunAs(std::string("prlimit --as=") + c.bytes + " ", "-i big.hdr -o " + out + " -c png -d");
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    if (c.code == 0)
      EXPECT_EQ(ReadFileBytes(dir_ / (out + "/big.png")), complete) << "not the whole picture";
    else
      EXPECT_TRUE(ListFolder(dir_ / out).empty());
  }
}

// Two files tone mapped at once need twice the memory of one. Under an address-space limit that
// holds one file at a time and a little more, a batch on two threads waits with a big file
// until the other is done, instead of failing files.
TEST_F(Console, ABigFileStartsOnlyWhenItFits) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
  for (const char* name : {"one/a.hdr", "in/a.hdr", "in/b.hdr", "in/c.hdr", "in/d.hdr"})
    Hdr(name, 2048, 1024);
  MakeFolder(dir_ / "out");
  auto convert = [&](const std::string& input, int64_t megabytes, int threads) {
    return RunAs("prlimit --as=" + std::to_string(megabytes << 20) + " ",
                 "-i " + input + " -o out -c png -q --threads=" + std::to_string(threads));
  };
  // The least limit one file gets through, to 4 MiB.
  int64_t low = 64, high = 1024;
  ASSERT_EQ(convert("one", high, 1).code, 0);
  while (high - low > 4) {
    const int64_t middle = (low + high) / 2;
    (convert("one", middle, 1).code == 0 ? high : low) = middle;
  }
  // A second thread takes some 15 MiB of its own; two images tone mapped at once, some 40
  // more where they overlap least.
  Result r = convert("in", high + 24, 2);
  EXPECT_EQ(r.code, 0) << "limit " << high + 24 << " MiB\n" << r.out << r.err;
}

// Under a memory limit smaller than one picture's decoded image (8192 x 4096 pixels take
// 384 MiB), that file fails with its cause and the next one converts: the process is not
// ended by the kernel as the pixels are filled in. With room for the image but not for tone
// mapping it, the file is decoded and fails at the tone mapping.
TEST_F(Console, APictureTheMemoryCannotHoldFailsAndTheBatchGoesOn) {
  Hdr("in/b_small.hdr");
  ASSERT_TRUE(WriteBytes(dir_ / "in/a_big.hdr", SmallestRadiance(8192, 4096)));
  const struct {
    int64_t megabytes;
    bool decoded;
    const char* cause;
  } cases[] = {
      {300, false, "not enough memory to decode the picture"},
      {600, true, "not enough memory to tone map the picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.megabytes) + " MiB");
#if defined(__SANITIZE_THREAD__)
    // The thread checker keeps shadow memory of several times what the program writes: the
    // decoded picture with its shadow is over the limit.
    if (c.decoded) continue;
#endif
    MemoryGroup group(c.megabytes << 20);
    if (group.folder().empty()) GTEST_SKIP() << "no memory control group can be made here";
    RemoveFile(dir_ / "out/b_small.png");
    MakeFolder(dir_ / "out");
    Result r =
        RunAs("{ echo $$ >" + ShellQuote(group.folder() + "/cgroup.procs") + " || exit 99; } && ",
              "-i in -o out -c png -d");
    if (r.code == 99) GTEST_SKIP() << "a process cannot join " << group.folder();
    EXPECT_EQ(r.code, 2) << "137: ended by the kernel\n" << r.out << r.err;
    EXPECT_NE(r.out.find("Processing: " + dir_ / "in/a_big.hdr\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[ERROR] Unable to convert the file!\nCause: " + std::string(c.cause) +
                         "\nProcessing: " + dir_ / "in/b_small.hdr\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[OK] Saving As: " + dir_ / "out/b_small.png\n"), std::string::npos);
    EXPECT_NE(r.out.find("Files converted: 1 of 2\n"), std::string::npos);
    EXPECT_EQ(Tree("out/"), std::vector<std::string>{"b_small.png"});
  }
}

// A run killed between linking a finished file in under its hidden name and renaming it over
// the old output leaves that file; the next run into the folder removes it, and nothing else.
TEST_F(Console, TemporaryFilesOfAnEarlierRunAreRemoved) {
  Hdr("a.hdr");
  MakeFolder(dir_ / "out");
  const std::string stale = ".lumaportbjaaabbbccxyzab.tiff.partial";
  const std::vector<std::string> kept = {".lumaport.png.partial", ".lumaportbjaaabbbccxyzab.png",
                                         "a.png", "lumaportbjaaabbbccxyzab.png.partial"};
  for (const std::string& name : kept)
    ASSERT_TRUE(WriteWholeFile(dir_ / ("out/" + name), "x", 1));
  ASSERT_TRUE(WriteWholeFile(dir_ / ("out/" + stale), "x", 1));
  ASSERT_TRUE(SetFileModifiedTime(dir_ / ("out/" + stale), 1700000000));
  ASSERT_EQ(Run("-i a.hdr -o out -c png -q").code, 0);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> left = ListFolder(dir_ / "out");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, expected);
}

// A name may hold terminal escape sequences and line breaks: the lines show them escaped, and
// the file converts.
TEST_F(Console, ControlCharactersInNamesAreShownEscaped) {
  Hdr("in/a\x1b[2Jb\nc.hdr");
  Result r = Run("-i in -c png -d");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(PathExists(dir_ / "in/a\x1b[2Jb\nc.png"));
  EXPECT_NE(r.out.find("Processing: " + dir_ / "in/a\\x1B[2Jb\\x0Ac.hdr\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
}

TEST_F(Console, HelpAndVersion) {
  Result help = Run("-H");
  size_t lines = 0;
  for (char c : help.out)
    lines += c == '\n';
  EXPECT_EQ(lines, 51u);
  EXPECT_EQ(help.out.substr(0, 42), " \nUsage: lumaport -i <filename> [options]\n");
  EXPECT_NE(help.out.find("  lumaport -i /tmp/ -o /converted -c bmp --jpg-quality=95\n"),
            std::string::npos);
  EXPECT_NE(help.out.find("  lumaport -i example.hdr\n"), std::string::npos);
  EXPECT_NE(help.out.find("\n  --threads=NUM             Convert NUM files at once"),
            std::string::npos);
  EXPECT_NE(help.out.find("\n  --shard=K/N               Convert only files K, K+N"),
            std::string::npos);
  EXPECT_NE(help.out.find("\n  --tone-mapper=STR         Set tone mapping"), std::string::npos);
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(Run("-?").out, help.out);
  Result version = Run("--version -i x");
  EXPECT_EQ(version.out, "2.6\n");
  EXPECT_EQ(version.code, 0);
}

// The lock belongs to the window: while one holds it, console runs, help and version go on
// as ever, and only a second window start ends, silently.
TEST_F(Console, ConsoleRunsBesideAWindow) {
  ASSERT_TRUE(AcquireInstanceLock(TitleWithVersion()));
  Hdr("a.hdr");
  Result console = Run("-i a.hdr -q");
  EXPECT_EQ(console.code, 0) << console.err;
  EXPECT_TRUE(PathExists(dir_ / "a.bmp"));
  for (const char* args : {"--help", "--version"}) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 0) << args;
    EXPECT_NE(r.out, "") << args;
  }
  Result desktop = Run("");
  EXPECT_EQ(desktop.code, 0);
  EXPECT_EQ(desktop.out + desktop.err, "");
  ReleaseInstanceLock();
}

// Two conversions started together, into one folder, both finish with every output whole.
TEST_F(Console, TwoRunsAtOnceIntoOneFolder) {
  for (int i = 0; i < 6; ++i) {
    Hdr("one/p" + std::to_string(i) + ".hdr", 300, 200);
    Hdr("two/q" + std::to_string(i) + ".hdr", 300, 200);
  }
  MakeFolder(dir_ / "out");
  Result one, two;
  std::thread first([&] { one = Run("-i one -o out -c png -q"); });
  two = Run("-i two -o out -c png -q");
  first.join();
  EXPECT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(two.code, 0) << two.err;
  std::vector<std::string> expected;
  for (const char* prefix : {"p", "q"})
    for (int i = 0; i < 6; ++i)
      expected.push_back(prefix + std::to_string(i) + ".png");
  EXPECT_EQ(ListFolder(dir_ / "out"), expected) << "no temporary file is left";
  for (const std::string& name : expected)
    EXPECT_EQ(Identify(dir_ / ("out/" + name), "%w %h"), "300 200") << name;
}

// Folders the user may not read or write. Root ignores permissions, so the run is made as an
// ordinary user when the tests run as root.
TEST_F(Console, UnreadableAndReadOnlyFolders) {
  Hdr("in/a.hdr"), Hdr("in/locked/b.hdr"), Hdr("in/open/c.hdr");
  MakeFolder(dir_ / "out");
  ASSERT_TRUE(WriteBytes(dir_ / "out/a.png", "keep me"));
  const std::string prefix =
      getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (getuid() == 0 &&
      RunCommand(prefix + "test -x " + ShellQuote(LUMAPORT_BINARY) + " && echo yes") != "yes\n")
    GTEST_SKIP() << "an ordinary user cannot run " << LUMAPORT_BINARY;
  chmod(dir_.path().c_str(), 0755);
  for (const char* path : {"in", "in/open", "in/a.hdr", "in/open/c.hdr", "out/a.png"})
    chmod((dir_ / path).c_str(), std::string(path).find(".") != std::string::npos ? 0644 : 0755);
  chmod((dir_ / "in/locked").c_str(), 0);
  chmod((dir_ / "out").c_str(), 0555);

  Result r = RunAs(prefix, "-i in -o out -c png");
  EXPECT_EQ(
      r.out,
      kHeader + "Preparing...\nImporting...\nImport complete, new files added: 2\nConverting...\n")
      << "the locked folder adds nothing";
  EXPECT_EQ(r.err,
            "Error: \"" + dir_.path() +
                "in/a.hdr\" was not converted: the encoder could not write the file "
                "(Permission denied)\nError: \"" +
                dir_.path() +
                "in/open/c.hdr\" was not converted: the encoder could not write the file "
                "(No such file or directory)\nConversion stopped\nFiles converted: 0 of 2\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(ReadFileBytes(dir_ / "out/a.png"), "keep me");
  EXPECT_EQ(ListFolder(dir_ / "out"), std::vector<std::string>{"a.png"});
}

// Without a display a Qt application ends the program as it is created: a console run must
// create none.
TEST_F(Console, ConvertsWithoutADisplay) {
  Hdr("shot.hdr");
  ChildOptions options;
  options.folder = dir_.path();
  options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  ChildProcess child(LUMAPORT_BINARY, {"-i", "shot.hdr", "-c", "png"}, options);
  EXPECT_EQ(child.Wait(), 0) << child.output();
  EXPECT_EQ(Identify(dir_ / "shot.png", "%m %w %h"), "PNG 48 40");
}

TEST_F(Console, TimeStamps) {
  Hdr("in/a.hdr");
  ASSERT_TRUE(SetFileModifiedTime(dir_ / "in/a.hdr", 1400000000));
  ASSERT_EQ(Run("-i in -c png -q --file-timestamp=original").code, 0);
  struct stat st;
  ASSERT_EQ(stat((dir_ / "in/a.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1400000000);
}

}  // namespace
