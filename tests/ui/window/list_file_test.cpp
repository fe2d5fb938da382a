// The list file from the main window: the export through the save dialog, its overwrite
// question and its failures, and the import through the open dialog.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "files.h"
#include "radiance_writer.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

class ListFileTest : public WindowTest {
 protected:
  // The list file's bytes for paths.
  static std::string ListBytes(const std::vector<std::string>& paths) {
    std::string bytes = kBom;
    for (const std::string& path : paths)
      bytes += path + "\r\n";
    return bytes;
  }

  // The import of file through its dialog, behind the import window.
  void Import(const std::string& file) {
    ModalAnswerer answerer;
    answerer.Expect(ChooseInFileDialog({file}));
    answerer.ExpectToCloseItself();
    window_->RunCommand("Import Input Files");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_TRUE(answerer.allAnswered()) << SeenWindows(answerer);
    ASSERT_EQ(answerer.seen().size(), 2u) << SeenWindows(answerer);
    EXPECT_EQ(answerer.seen()[0].title, "Import Input Files From A List");
    EXPECT_EQ(answerer.seen()[1].title, "Importing");
  }

  TempFolder temp_;
};

// Paths as the list shows them, one of them beyond ASCII, become the file's lines.
TEST_F(ListFileTest, ExportWritesAByteOrderMarkAndEachRowWithCrLf) {
  MainWindow& window = Open();
  const std::vector<std::string> paths = WriteInputs(temp_ / "in", 3, 64, 48, "Bild ü ");
  Add(paths);
  const std::string file = temp_ / "list.txt";
  ModalAnswerer answerer;
  answerer.Expect(ChooseInFileDialog({file}));
  answerer.ExpectToCloseItself();
  window.RunCommand("Export Input Files");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 2u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[0].title, "Export Input Files");
  EXPECT_EQ(answerer.seen()[1].title, "Exporting");
  EXPECT_EQ(ReadFileBytes(file),
            std::string(kBom) + paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
  EXPECT_EQ(window.statusText(), "Export complete, entries saved: 3");
  EXPECT_EQ(window.inputList().InputPath, file);
  EXPECT_TRUE(window.isEnabled());
}

TEST_F(ListFileTest, ANameWithoutExtensionGetsTxt) {
  const struct {
    const char* given;
    const char* written;
  } cases[] = {{"paths", "paths.txt"}, {"paths.lst", "paths.lst"}, {"my.list", "my.list"}};
  MainWindow& window = Open();
  const std::vector<std::string> paths = WriteInputs(temp_ / "in", 2);
  Add(paths);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ModalAnswerer answerer;
    answerer.Expect(ChooseInFileDialog({temp_ / c.given}));
    answerer.ExpectToCloseItself();
    window.RunCommand("Export Input Files");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_EQ(ReadFileBytes(temp_ / c.written), ListBytes(paths));
    EXPECT_EQ(window.inputList().InputPath, temp_ / c.written);
  }
  EXPECT_EQ(ListFolder(temp_.path()),
            (std::vector<std::string>{"in", "my.list", "paths.lst", "paths.txt"}));
}

// Over a file with something in it the export asks first; an empty file it simply replaces.
TEST_F(ListFileTest, OverwritingAFileWithContentAsksFirst) {
  const struct {
    const char* name;
    const char* before;
    bool asked;
    bool yes;
    bool written;
  } cases[] = {
      {"No keeps the file", "old list\r\n", true, false, false},
      {"Yes replaces it", "old list\r\n", true, true, true},
      {"an empty file is not asked about", "", false, false, true},
  };
  MainWindow& window = Open();
  const std::vector<std::string> paths = WriteInputs(temp_ / "in", 2);
  Add(paths);
  const std::string file = temp_ / "list.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteBytes(file, c.before));
    window.statusBar()->findChild<QLabel*>("statusText")->setText("untouched");
    ModalAnswerer answerer;
    answerer.Expect(ChooseInFileDialog({file}));
    if (c.asked) answerer.Expect(AnswerQuestion(c.yes));
    if (c.written) answerer.ExpectToCloseItself();
    window.RunCommand("Export Input Files");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_TRUE(answerer.allAnswered()) << SeenWindows(answerer);
    if (c.asked) {
      ASSERT_GE(answerer.seen().size(), 2u) << SeenWindows(answerer);
      EXPECT_EQ(answerer.seen()[1].title, "Warning");
      EXPECT_EQ(answerer.seen()[1].text, "The file already exist. Do you want to overwrite it?");
    }
    EXPECT_EQ(ReadFileBytes(file), c.written ? ListBytes(paths) : std::string(c.before));
    EXPECT_EQ(window.statusText(), c.written ? "Export complete, entries saved: 2" : "untouched");
  }
}

TEST_F(ListFileTest, ExportingAnEmptyListOnlyWarns) {
  MainWindow& window = Open();
  ModalAnswerer answerer;
  answerer.Expect(AcceptMessageBox());
  window.RunCommand("Export Input Files");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  ASSERT_EQ(answerer.seen().size(), 1u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[0].title, "Warning");
  EXPECT_EQ(answerer.seen()[0].text,
            "No input file(s) found. Please, add valid file(s) and try again!");
  EXPECT_EQ(window.statusText(), "Ready");
}

// A list that cannot be written is reported with the file's name and the system's reason, and
// an older list file stays as it was.
class ExportFailure : public ListFileTest {
 protected:
  // Exports the two rows, the dialog answered by choose; the warning's text.
  std::string ExportExpectingAWarning(ModalAnswerer::Answer choose, bool overwriteAsked) {
    ModalAnswerer answerer;
    answerer.Expect(std::move(choose));
    if (overwriteAsked) answerer.Expect(AnswerQuestion(true));
    answerer.ExpectToCloseItself();
    answerer.Expect(AcceptMessageBox());
    window_->RunCommand("Export Input Files");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
    EXPECT_TRUE(answerer.allAnswered()) << SeenWindows(answerer);
    if (answerer.seen().empty()) return "";
    EXPECT_EQ(answerer.seen().back().title, "Warning");
    EXPECT_EQ(window_->statusText(), "Export complete, entries saved: 0");
    return answerer.seen().back().text.toStdString();
  }

  void SetUp() override {
    ListFileTest::SetUp();
    Open();
    Add(WriteInputs(temp_ / "in", 2));
  }
};

// The folder chosen in the dialog is gone by the time the list is written.
TEST_F(ExportFailure, AFolderThatIsGone) {
  const std::string folder = temp_ / "gone/";
  ASSERT_TRUE(MakeFolder(folder));
  const std::string file = folder + "list.txt";
  const std::string warning = ExportExpectingAWarning(
      [folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = modal->findChild<QLineEdit*>("fileNameEdit");
        if (!dialog || !name) return false;
        dialog->setDirectory(QString::fromStdString(folder));
        name->setText("list.txt");
        static_cast<QDialog*>(dialog)->accept();
        std::filesystem::remove_all(folder);
        return true;
      },
      false);
  EXPECT_EQ(warning,
            "The file list could not be saved as " + file + " (" + std::strerror(ENOENT) + ").");
  EXPECT_FALSE(PathExists(folder));
}

// The disk fills up: the write fails past a size limit as it fails with ENOSPC on a full disk.
TEST_F(ExportFailure, AFullDiskKeepsTheOlderList) {
  const std::string file = temp_ / "list.txt";
  const std::string older = "\xEF\xBB\xBF/an/older/list.hdr\r\n";
  ASSERT_TRUE(WriteBytes(file, older));
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 16;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string warning = ExportExpectingAWarning(ChooseInFileDialog({file}), true);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(warning,
            "The file list could not be saved as " + file + " (" + std::strerror(EFBIG) + ").");
  EXPECT_EQ(ReadFileBytes(file), older);
  EXPECT_EQ(ListFolder(temp_.path()), (std::vector<std::string>{"in", "list.txt"}))
      << "nothing of the failed list is left";
}

TEST_F(ExportFailure, AReadOnlyFolderKeepsTheOlderList) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string folder = temp_ / "locked/";
  ASSERT_TRUE(MakeFolder(folder));
  const std::string file = folder + "list.txt";
  const std::string older = "\xEF\xBB\xBF/an/older/list.hdr\r\n";
  ASSERT_TRUE(WriteBytes(file, older));
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string warning = ExportExpectingAWarning(ChooseInFileDialog({file}), true);
  EXPECT_EQ(warning,
            "The file list could not be saved as " + file + " (" + std::strerror(EACCES) + ").");
  EXPECT_EQ(ReadFileBytes(file), older);
}

struct ImportCase {
  const char* name;
  const char* lineEnd;
  bool byteOrderMark;
  bool endsWithLineEnd;
};

void PrintTo(const ImportCase& c, std::ostream* os) {
  *os << c.name;
}

class ListImport : public ListFileTest, public testing::WithParamInterface<ImportCase> {};

// Spaces around a path go, a tab stays part of it; blank lines and paths of nothing are
// skipped without being counted.
TEST_P(ListImport, ReadsEveryLineThatNamesAFile) {
  const ImportCase& c = GetParam();
  MainWindow& window = Open();
  const std::vector<std::string> files = WriteInputs(temp_ / "in", 4);
  const std::vector<std::string> lines = {
      "  " + files[2] + "   ", "", temp_ / "in/missing.hdr", files[0], "   ", files[3] + "\t",
      files[1] + " ",
  };
  std::string text = c.byteOrderMark ? kBom : "";
  for (size_t i = 0; i < lines.size(); ++i)
    text += lines[i] + (i + 1 < lines.size() || c.endsWithLineEnd ? c.lineEnd : "");
  const std::string list = temp_ / "list.txt";
  ASSERT_TRUE(WriteBytes(list, text));

  Import(list);
  EXPECT_EQ(Rows(), (std::vector<std::string>{files[2], files[0], files[1]}));
  EXPECT_EQ(TablePaths(), Rows());
  EXPECT_EQ(window.statusText(), "Import complete, new files added: 3");
  EXPECT_EQ(window.inputList().InputPath, list);
  // The first file chose its folder for the output.
  EXPECT_EQ(window.outputFolderField()->currentText().toStdString(), temp_ / "in/");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ListImport,
                         testing::Values(ImportCase{"Lf", "\n", false, false},
                                         ImportCase{"CrLfWithByteOrderMark", "\r\n", true, true},
                                         ImportCase{"CrWithByteOrderMark", "\r", true, false}),
                         CaseName());

// The list written by the export brings back the same rows; read again it adds nothing.
TEST_F(ListFileTest, ImportingTheExportedListRestoresTheRows) {
  MainWindow& window = Open();
  std::vector<std::string> paths = WriteInputs(temp_ / "a", 2);
  const std::vector<std::string> more = WriteInputs(temp_ / "b/c", 2, 64, 48, "q");
  paths.insert(paths.begin() + 1, more.begin(), more.end());
  Add(paths);
  const std::string list = temp_ / "saved.lst";
  {
    ModalAnswerer answerer;
    answerer.Expect(ChooseInFileDialog({list}));
    answerer.ExpectToCloseItself();
    window.RunCommand("Export Input Files");
    EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  }
  window.RunCommand("New");
  ASSERT_EQ(Rows(), std::vector<std::string>{});

  Import(list);
  EXPECT_EQ(Rows(), paths);
  EXPECT_EQ(TablePaths(), paths);
  EXPECT_EQ(window.statusText(), "Import complete, new files added: 4");
  Import(list);
  EXPECT_EQ(Rows(), paths);
  EXPECT_EQ(window.statusText(), "Import complete, new files added: 0");
}

// A list file that cannot be read is named with the system's reason, not taken for an empty
// list.
TEST_F(ListFileTest, AListThatCannotBeReadSaysWhy) {
  MainWindow& window = Open();
  const std::string list = temp_ / "list.txt";
  ASSERT_TRUE(WriteBytes(list, ListBytes(WriteInputs(temp_ / "in", 2))));
  chmod(temp_.path().c_str(), 0755);
  chmod(list.c_str(), 0);
  ModalAnswerer answerer;
  answerer.Expect(ChooseInFileDialog({list}));
  answerer.ExpectToCloseItself();
  answerer.Expect(AcceptMessageBox());
  {
    // Root reads any file: the import is made as an ordinary user, as a desktop's user is.
    struct OrdinaryUser {
      const bool switched = geteuid() == 0 && seteuid(65534) == 0;
      ~OrdinaryUser() {
        if (switched) {
          EXPECT_EQ(seteuid(0), 0);
        }
      }
    } user;
    if (geteuid() == 0) GTEST_SKIP() << "the import cannot be made as an ordinary user";
    window.RunCommand("Import Input Files");
  }
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_TRUE(answerer.allAnswered()) << SeenWindows(answerer);
  ASSERT_EQ(answerer.seen().size(), 3u) << SeenWindows(answerer);
  EXPECT_EQ(answerer.seen()[2].title, "Warning");
  EXPECT_EQ(answerer.seen()[2].text.toStdString(),
            "The file list " + list + " could not be read (" + std::strerror(EACCES) + ").");
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_EQ(window.statusText(), "Import complete, new files added: 0");
}

// An empty list file is not even read.
TEST_F(ListFileTest, AnEmptyListFileDoesNothing) {
  MainWindow& window = Open();
  const std::string list = temp_ / "empty.txt";
  ASSERT_TRUE(WriteBytes(list, ""));
  ModalAnswerer answerer;
  answerer.Expect(ChooseInFileDialog({list}));
  window.RunCommand("Import Input Files");
  EXPECT_TRUE(answerer.failures().isEmpty()) << Failures(answerer);
  EXPECT_EQ(answerer.seen().size(), 1u) << SeenWindows(answerer);
  EXPECT_EQ(window.statusText(), "Ready");
  EXPECT_EQ(window.inputList().InputPath, "");
}

}  // namespace
