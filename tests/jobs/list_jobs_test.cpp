// Imports of folder trees and list files as jobs, and the list export.
#include "list_jobs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files.h"
#include "radiance_writer.h"
#include "temp_folder.h"

namespace {

class ListJobs : public ::testing::Test {
 protected:
  std::string Touch(const std::string& name) {
    const std::string path = dir_ / name;
    for (size_t slash = path.find('/', dir_.path().size()); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      MakeFolder(path.substr(0, slash));
    EXPECT_TRUE(WriteBytes(path, "x"));
    return path;
  }

  TempFolder dir_;
};

TEST_F(ListJobs, AFolderImportHandsOverNewFilesOnlyForTheOwnerToAdd) {
  InputList list;
  list.InputRoot = dir_.path();
  const std::string known = Touch("a.hdr");
  Touch("b.hdr"), Touch("sub/c.hdr"), Touch("sub/notes.txt");
  ASSERT_TRUE(AddInputFile(list, known));

  auto job = ImportJob::StartFolder(list, dir_.path());
  EXPECT_EQ(job->Wait(), 2);
  EXPECT_EQ(job->Progress().processedCount, 3) << "a.hdr, b.hdr and sub are the top level";
  std::vector<InputEntry> found = job->TakeFound();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1].relativeFolder, "sub/");
  EXPECT_TRUE(job->TakeFound().empty()) << "what was taken is not handed over twice";
  EXPECT_EQ(list.table.size(), 1u) << "the job never touches the list itself";

  EXPECT_EQ(AddInputEntries(list, found), 2);
  EXPECT_EQ(AddInputEntries(list, found), 0);
  EXPECT_EQ(list.table.size(), 3u);
}

// A stop answers whether it reached the job before its end. A job that ends because of the
// stop, at once and at an item boundary, must never make it answer "too late": that answer
// means the job ran to its end. Many times in a row, held by a pause as while the window asks
// its question or running, so that the answer cannot depend on which thread gets there first.
TEST_F(ListJobs, AStopSaysWhetherItReachedTheJobBeforeItsEnd) {
  constexpr int kFolders = 400;
  for (int folder = 0; folder < kFolders; ++folder) {
    Touch("f" + std::to_string(folder) + "/a.hdr");
    Touch("f" + std::to_string(folder) + "/b.hdr");
  }
  InputList list;
  list.InputRoot = dir_.path();
  int cutShort = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    auto job = ImportJob::StartFolder(list, dir_.path());
    if (attempt % 2 == 0) job->Pause();
    const bool reached = job->Stop();
    job->Resume();
    const int32_t found = job->Wait();
    EXPECT_TRUE(job->Finished());
    EXPECT_EQ(found % 2, 0) << "whole folders only";
    EXPECT_EQ(job->TakeFound().size(), static_cast<size_t>(found));
    if (!reached) {
      EXPECT_EQ(found, 2 * kFolders) << "a stop too late leaves the whole import";
    }
    if (reached && found < 2 * kFolders) ++cutShort;
    EXPECT_FALSE(job->Stop()) << "the job had ended";
  }
  EXPECT_GT(cutShort, 100) << "stops right after the start end most imports early";
}

TEST_F(ListJobs, AListImportReadsOnePathALine) {
  const std::string a = Touch("in/a.hdr"), b = Touch("in/deep/b.hdr");
  const std::string listFile = dir_ / "list.txt";
  ASSERT_TRUE(WriteBytes(
      listFile, "\xEF\xBB\xBF  " + a + "  \r\n\r\n" + dir_ / "in/deep\n" + dir_ / "missing.hdr"));
  InputList list;
  auto job = ImportJob::StartList(list, listFile);
  EXPECT_EQ(job->Wait(), 2);
  const std::vector<InputEntry> found = job->TakeFound();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, a);
  EXPECT_EQ(found[1].path, b);
  EXPECT_EQ(job->systemError(), 0);
}

// A list file that cannot be opened, or fails as it is read, adds nothing and tells why.
TEST_F(ListJobs, AListThatCannotBeReadTellsWhy) {
  ASSERT_TRUE(MakeFolder(dir_ / "folder.txt"));
  const struct {
    const char* name;
    std::string path;
    int systemError;
  } cases[] = {
      {"a folder", dir_ / "folder.txt", EISDIR},
      {"a file in a missing folder", dir_ / "missing/list.txt", ENOENT},
      // Reading this process's memory from address 0 fails after the open succeeded.
      {"a read error", "/proc/self/mem", EIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!PathExists(c.path) && c.systemError == EIO) continue;  // a system without /proc
    InputList list;
    auto job = ImportJob::StartList(list, c.path);
    EXPECT_EQ(job->Wait(), 0);
    EXPECT_TRUE(job->TakeFound().empty());
    EXPECT_EQ(job->systemError(), c.systemError) << std::strerror(job->systemError());
  }
}

TEST_F(ListJobs, TheExportWritesAMarkAndCrLfLines) {
  const std::string path = dir_ / "list.txt";
  auto job = ExportJob::Start({"/a/x.hdr", "/b/y z.hdr", "/c/ü.hdr"}, path);
  EXPECT_EQ(job->Wait(), 3);
  EXPECT_EQ(ReadFileBytes(path), "\xEF\xBB\xBF/a/x.hdr\r\n/b/y z.hdr\r\n/c/ü.hdr\r\n");
  EXPECT_EQ(ListFolder(dir_.path()), std::vector<std::string>{"list.txt"});
}

TEST_F(ListJobs, AnExportThatCannotBeWrittenLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string folder = dir_ / "locked/";
  ASSERT_TRUE(MakeFolder(folder));
  ASSERT_TRUE(WriteBytes(folder + "list.txt", "old"));
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  auto job = ExportJob::Start({"/a/x.hdr"}, folder + "list.txt");
  EXPECT_EQ(job->Wait(), 0);
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(folder + "list.txt"), "old");
  EXPECT_EQ(ListFolder(folder), std::vector<std::string>{"list.txt"});
}

TEST_F(ListJobs, AnExportIntoAMissingFolderWritesNothing) {
  auto job = ExportJob::Start({"/a/x.hdr"}, dir_ / "missing/list.txt");
  EXPECT_EQ(job->Wait(), 0);
  EXPECT_TRUE(ListFolder(dir_.path()).empty());
}

}  // namespace
