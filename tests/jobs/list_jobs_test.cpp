// Imports of folder trees and list files as jobs, and the list export.
#include "list_jobs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
