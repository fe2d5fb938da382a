// config.ini: the file defaults produce, loading old and hand-written files, safe saving.
#include "config_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "files.h"
#include "ini_file.h"
#include "settings.h"
#include "temp_folder.h"

namespace {

// Writes the bytes unchanged in binary mode. The temporary stream closes at the end of the
// statement, so the file is complete before anything reads it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string CrLfLines(std::initializer_list<std::string> lines) {
  // The expected files open with the UTF-8 byte-order mark and a line break, and every line, the
  // last included, ends in CR LF.
  std::string text = "\xEF\xBB\xBF\r\n";
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

// The desktop the window's default place is centred on.
constexpr DesktopSize kDesktop{1920, 1080};

// Each test gets a fresh temporary folder, and the config path points into it, so loads and saves
// touch only that folder.
class ConfigFile : public testing::Test {
 protected:
  void SetUp() override { settings.ConfigPath = folder / "config.ini"; }
  // Loads a file of the given bytes.
  void Load(const std::string& bytes) {
    WriteFile(settings.ConfigPath, bytes);
    // The fixed desktop makes the screen-dependent defaults the same on every machine.
    LoadSettings(settings, kDesktop);
  }
  // Saves the current settings and returns the file exactly as written to disk.
  std::string Saved() {
    SaveSettings(settings);
    return ReadFileBytes(settings.ConfigPath);
  }

  TempFolder folder;
  Settings settings{};
};

TEST_F(ConfigFile, DefaultsSaveAsTheDocumentedFile) {
  // The two dates are pinned so that the expected text can be spelt out in full.
  ResetSettings(settings, false, kDesktop);
  settings.General.UpdateDate = 1700000000;
  settings.Advanced.CustomTimestamp = 1700000123;
  const std::string colors = "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF";
  // The window place is centred: X = (1920 - 510) / 2 = 705 and Y = (1080 - 330) / 2 = 375.
  const std::string expected = CrLfLines({
      "[General]",
      "CFG = 19",
      "Language = en",
      "Update Range = 2",
      "Update Date = 1700000000",
      "Save Window Position = 1",
      "; ",
      // Centred on a 1920 x 1080 desktop.
      "[Window]",
      "IsMaximized = 0",
      "Width = 510",
      "Height = 330",
      "X = 705",
      "Y = 375",
      "; ",
      "[Interface]",
      "UI Theme = handdrawn",
      "UI Size = 2",
      "; ",
      // "hdr" has no input settings of its own.
      "[Input]",
      "Format = hdr",
      "; ",
      "[Output]",
      "Format = bmp",
      "BMP BPP = 0",
      "BMP Compression = 0",
      "BMP Color Table = 0",
      "DDS BPP = 0",
      "EXR BPP = 0",
      "EXR Compression = 0",
      "GIF BPP = 0",
      "HDR BPP = 0",
      "ICO BPP = 0",
      "J2K BPP = 0",
      "JNG BPP = 0",
      "JP2 BPP = 0",
      "JPG BPP = 0",
      "JPG Quality = 95",
      "JPG Chroma = 0",
      "JPG Save As = 0",
      "JXR BPP = 0",
      "PBM BPP = 0",
      "PCX BPP = 0",
      "PFM BPP = 0",
      "PGM BPP = 0",
      "PNG BPP = 0",
      "PNG Compression = 0",
      "PNG Interlaced = 0",
      "PPM BPP = 0",
      "PSD BPP = 0",
      "TGA BPP = 0",
      "TGA Compression = 0",
      "TIFF BPP = 0",
      "TIFF Compression = 0",
      "TIFF Color Mode = 0",
      "WBMP BPP = 0",
      "WEBP BPP = 0",
      "WEBP Quality = 100",
      "XPM BPP = 0",
      "; ",
      "[Transform]",
      "Do Image Rotation = 0",
      "Image Rotation Type = 0",
      "Image Rotation = 0",
      "Image Rotation Back Color = 000000",
      "Do Image Resize = 0",
      "Image Width = 0",
      "Image Width Unit = 0",
      "Image Height = 0",
      "Image Height Unit = 0",
      "Keep Aspect Ratio = 1",
      "Image Resize Type = 0",
      "Image Resize Algorithm = 3",
      "Do Image Flip Horizontal = 0",
      "Do Image Flip Vertical = 0",
      "; ",
      "[Adjustment]",
      "Do Image Color Correction = 0",
      "Image Brightness = 0",
      "Image Contrast = 0",
      "Image Gamma = 1.000000",
      "Image Invert = 0",
      "Do Image Greyscale = 0",
      "Do Image Threshold = 0",
      "Image Threshold = 0",
      "Do Image Dither = 0",
      "Image Dither Algorithm = 0",
      "; ",
      "[Frame]",
      "Do Frame = 0",
      "Solid Left = 0",
      "Solid Right = 0",
      "Solid Top = 0",
      "Solid Bottom = 0",
      "Solid Left Color = 000000",
      "Solid Right Color = 000000",
      "Solid Top Color = 000000",
      "Solid Bottom Color = 000000",
      "Solid Opacity = 255",
      "; ",
      // The default notice's wording is ours to choose; every other line is fixed.
      "[Watermark]",
      "Do Watermark = 0",
      "Text = " + settings.Watermark.Text,
      "Fonts = Arial,Tahoma,Verdana",
      "Font = Arial",
      "Font Size = 14",
      "Font Leading = 0",
      "Font Colors = " + colors,
      "Font Color = FFFFFF",
      "Font Style = 0",
      "Font Effect = 0",
      "Text Antialiasing = 0",
      "Text Alignment = 0",
      "Text Padding = 0",
      "Text Opacity = 255",
      "Back Colors = " + colors,
      "Back Color = 000000",
      "Back Opacity = 1",
      "Text Boundary = 0",
      "Text Position = 8",
      "Text X Offset = 10",
      "Text Y Offset = 10",
      "Text Rotation = 0",
      "Text Size = 0",
      "Text Scale = 10",
      "Image = ",
      "Image Greyscale = 0",
      "Image Opacity = 255",
      "Image Boundary = 0",
      "Image Position = 8",
      "Image X Offset = 10",
      "Image Y Offset = 10",
      "Image Rotation = 0",
      "Image Size = 0",
      "Image Scale = 10",
      "; ",
      "[Advanced]",
      "Filename Mask = %filename%.%ext%",
      "File Timestamp = 0",
      "Custom Timestamp = 1700000123",
      "Out Folders History = 1",
      "Out Folders Number = 5",
      "Keep Subfolders = 1",
      "; ",
      "[File]",
      "Recent Out Folders = ",
      "Recent Files = ",
      "; ",
      "[Privacy]",
      "Clean Recent Files = 0",
      "; ",
      "[Tone Mapping]",
      "Operator = 0",
      "Exposure = 0.000000",
      "Fattal Alpha = 0.100000",
      "Fattal Attenuation = 0.850000",
      "Fattal Saturation = 0.800000",
      "Black Percentile = 0.100000",
      "White Percentile = 99.500000",
      "Reinhard Key = 0.180000",
      "Reinhard White = 0.000000",
      "Drago Bias = 0.850000",
      "; ",
  });
  // The watermark line takes its text from the settings, but that text must not be empty.
  EXPECT_FALSE(settings.Watermark.Text.empty());
  EXPECT_EQ(Saved(), expected);
  // Nothing recomputed on a second save: dates are stored, not taken anew.
  EXPECT_EQ(Saved(), expected);
  // After two saves only config.ini is left in the folder, so nothing else the save writes stays
  // behind.
  EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"config.ini"});
}

// Every kind of value, most of them away from their defaults.
void SetUnusualValues(Settings& settings) {
  ResetSettings(settings, false, kDesktop);
  settings.General.UpdateDate = 1234567890;
  settings.General.UpdateRange = 5;
  settings.Window = {1, -20, 40, 1024, 768};
  settings.Interface.UITheme = "th\xC3\xA8me";
  settings.Output.Format = "webp";
  settings.Output.JPGQuality = 80;
  settings.Output.TIFFColorMode = 1;
  settings.Transform.ImageRotation = -90;
  settings.Transform.ImageRotationBackColor = "FF8000";
  settings.Transform.KeepAspectRatio = 0;
  settings.Adjustment.ImageGamma = 1.5f;
  settings.Adjustment.ImageBrightness = -100;
  settings.Frame.SolidOpacity = 7;
  settings.Watermark.Text = "%filename% \xE2\x80\x94 100% = \"quoted\"; [x]";
  settings.Watermark.Fonts = "Arial,Tahoma,Verdana,DejaVu Sans";
  settings.Watermark.TextPosition = 4;
  settings.Advanced.FilenameMask = "%filename%_%n%.%ext%";
  settings.Advanced.CustomTimestamp = -5;
  settings.Advanced.OutFoldersNumber = 50;
  settings.File.RecentOutFolders = "/out/caf\xC3\xA9/\t/tmp/b/\t/c/";
  settings.File.RecentFiles = "kept as it is";
  settings.Privacy.CleanRecentFiles = 1;
}

// Saves, resets, loads and saves again. The field checks show each value survives its text form,
// and byte-equal output shows nothing is lost or reformatted on the way.
TEST_F(ConfigFile, LoadThenSaveGivesTheSameBytes) {
  SetUnusualValues(settings);
  const Settings before = settings;
  const std::string first = Saved();
  // Floats are written with six decimals, and negative integers with a minus sign.
  EXPECT_NE(first.find("\r\nImage Gamma = 1.500000\r\n"), std::string::npos);
  EXPECT_NE(first.find("\r\nImage Rotation = -90\r\n"), std::string::npos);

  ResetSettings(settings, true);
  LoadSettings(settings, kDesktop);
  EXPECT_EQ(settings.Window.X, -20);
  EXPECT_EQ(settings.Adjustment.ImageGamma, 1.5f);
  EXPECT_EQ(settings.Watermark.Text, before.Watermark.Text);
  EXPECT_EQ(settings.File.RecentOutFolders, before.File.RecentOutFolders);
  EXPECT_EQ(settings.Advanced.CustomTimestamp, -5);
  EXPECT_EQ(settings.Transform.KeepAspectRatio, 0);
  EXPECT_EQ(settings.Advanced.OutFoldersNumber, 50);
  EXPECT_EQ(Saved(), first);
}

// Gamma is set to 1 between save and load, so equality proves the infinity came back from the
// file. NaN never compares equal, so it is checked by its saved text and with isnan.
TEST_F(ConfigFile, SpecialGammaValuesSurviveTheFile) {
  for (float gamma :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    ResetSettings(settings, false, kDesktop);
    settings.Adjustment.ImageGamma = gamma;
    SaveSettings(settings);
    settings.Adjustment.ImageGamma = 1;
    LoadSettings(settings, kDesktop);
    EXPECT_EQ(settings.Adjustment.ImageGamma, gamma);
  }
  settings.Adjustment.ImageGamma = std::nanf("");
  EXPECT_NE(Saved().find("\r\nImage Gamma = NaN\r\n"), std::string::npos);
  LoadSettings(settings, kDesktop);
  EXPECT_TRUE(std::isnan(settings.Adjustment.ImageGamma));
}

// Section and key names match whatever their case, and blanks around names and values are dropped.
// An empty or non-numeric value reads as 0, "24 bits" reads as 24, and "2,5" reads as 2 because
// the comma ends the number. Without a byte-order mark the byte E9 is taken as one character and
// stored in UTF-8 form. Unknown keys and sections are not kept.
TEST_F(ConfigFile, HandWrittenLatin1FileInLowerCase) {
  // No byte-order mark, so the byte E9 is "é"; LF line ends, odd spacing, unknown keys.
  Load(
      "; written by hand\n"
      "[general]\n"
      "cfg=19\n"
      "  language  =   de   \n"
      "unknown key = 5\n"
      "[window]\n"
      "width = 800\n"
      "[output]\n"
      "jpg quality =\n"
      "webp quality = high\n"
      "tiff bpp = 24 bits\n"
      "format=png\n"
      "[adjustment]\n"
      "image gamma = 2,5\n"
      "[watermark]\n"
      "text position 2\n"
      "[file]\n"
      "recent out folders = /home/ren\xE9/out/\t/tmp/\n"
      "[unused]\n"
      "x = 1\n");
  EXPECT_EQ(settings.General.CFG, 19);
  EXPECT_EQ(settings.General.Language, "de");
  EXPECT_EQ(settings.Window.Width, 800);
  EXPECT_EQ(settings.Window.Height, 330);  // missing: the default
  EXPECT_EQ(settings.Window.X, 100);       // missing X and Y: 100, not the centred place
  EXPECT_EQ(settings.Window.Y, 100);
  EXPECT_EQ(settings.Output.JPGQuality, 0);   // present but empty
  EXPECT_EQ(settings.Output.WEBPQuality, 0);  // present but not a number
  EXPECT_EQ(settings.Output.TIFFBPP, 24);
  EXPECT_EQ(settings.Output.Format, "png");
  EXPECT_EQ(settings.Adjustment.ImageGamma, 2.0f);
  EXPECT_EQ(settings.File.RecentOutFolders, "/home/ren\xC3\xA9/out/\t/tmp/");
  EXPECT_EQ(settings.Transform.KeepAspectRatio, 1);  // the desktop default
  EXPECT_EQ(settings.Watermark.TextPosition, 8);     // a line without "=" sets nothing
  EXPECT_EQ(settings.Advanced.FilenameMask, "%filename%.%ext%");

  // Whatever the loaded file used, the save writes the byte-order mark and CR LF line ends.
  const std::string saved = Saved();
  EXPECT_EQ(saved.compare(0, 5, "\xEF\xBB\xBF\r\n"), 0);
  EXPECT_NE(saved.find("\r\nRecent Out Folders = /home/ren\xC3\xA9/out/\t/tmp/\r\n"),
            std::string::npos);
  EXPECT_EQ(saved.find("unknown"), std::string::npos);
  // The rewritten file reads back the same.
  LoadSettings(settings, kDesktop);
  EXPECT_EQ(settings.File.RecentOutFolders, "/home/ren\xC3\xA9/out/\t/tmp/");
}

// A present but empty value reads as 0, while a missing key keeps its default: JPG Quality stays
// 95 but WEBP Quality becomes 0.
TEST_F(ConfigFile, MissingKeysTakeTheirDefaultsAndEmptyValuesZero) {
  Load("\xEF\xBB\xBF\r\n[Output]\r\nWEBP Quality = \r\n");
  EXPECT_EQ(settings.Output.JPGQuality, 95);
  EXPECT_EQ(settings.Output.WEBPQuality, 0);
  EXPECT_EQ(settings.General.CFG, 0);                  // no CFG: a file of before the version key
  EXPECT_GT(settings.General.UpdateDate, 1600000000);  // "now"
  // The save writes CFG 19 even though the loaded file had none.
  EXPECT_NE(Saved().find("[General]\r\nCFG = 19\r\n"), std::string::npos);
}

// The unusual values are replaced by the desktop reset. ConfigPath is kept, and loading does not
// create the file.
TEST_F(ConfigFile, MissingFileGivesTheDesktopDefaults) {
  SetUnusualValues(settings);
  LoadSettings(settings, kDesktop);
  EXPECT_EQ(settings.General.CFG, 19);
  EXPECT_EQ(settings.Window.X, 705);  // centred: the reset, not a file lacking X
  EXPECT_EQ(settings.Window.Width, 510);
  EXPECT_EQ(settings.Transform.KeepAspectRatio, 1);
  EXPECT_EQ(settings.Advanced.FilenameMask, "%filename%.%ext%");
  EXPECT_EQ(settings.File.RecentOutFolders, "");
  EXPECT_EQ(settings.ConfigPath, folder / "config.ini");
  EXPECT_FALSE(PathExists(settings.ConfigPath));
}

// A file larger than any config.ini is not read at all: it counts as a file that cannot be
// read, which gives the desktop defaults. Up to the limit it loads as usual.
TEST_F(ConfigFile, AFileOverTheSizeLimitIsTakenAsUnreadable) {
  const std::string head = CrLfLines({"[Output]", "JPG Quality = 33", "[Window]", "X = 5", ";"});
  // The padding makes the file exactly kIniFileLimit bytes, the largest that still loads; one more
  // space below pushes it over.
  std::string file = head + std::string(kIniFileLimit - head.size(), ' ');
  Load(file);
  EXPECT_EQ(settings.Output.JPGQuality, 33);
  EXPECT_EQ(settings.Window.X, 5);
  Load(file + " ");
  EXPECT_EQ(settings.Output.JPGQuality, 95);
  EXPECT_EQ(settings.Window.X, 705) << "the desktop defaults, as for a missing file";
}

struct UpgradeCase {
  const char* name;
  std::string file;  // lines of an old file
  // Run on the settings right after the case's file is loaded.
  std::function<void(const Settings&)> check;
};

TEST_F(ConfigFile, OlderFilesAreUpgradedByTheirVersion) {
  // Upgrades depend on the CFG value read. A file with no CFG gets ".%ext%" appended to a mask
  // lacking it, while CFG 11 and 19 keep the mask. CFG 13 moves RAW Load As 1 to 3 but leaves 0,
  // and CFG 14 keeps 1.
  const UpgradeCase cases[] = {
      {"no_cfg_mask_gets_ext", "[Advanced]\nFilename Mask = %filename%",
       [](const Settings& s) { EXPECT_EQ(s.Advanced.FilenameMask, "%filename%.%ext%"); }},
      {"cfg_19_mask_kept", "[General]\nCFG = 19\n[Advanced]\nFilename Mask = %filename%",
       [](const Settings& s) { EXPECT_EQ(s.Advanced.FilenameMask, "%filename%"); }},
      {"cfg_11_mask_kept", "[General]\nCFG = 11\n[Advanced]\nFilename Mask = %filename%",
       [](const Settings& s) { EXPECT_EQ(s.Advanced.FilenameMask, "%filename%"); }},
      {"cfg_10_mask_with_ext_kept", "[General]\nCFG=10\n[Advanced]\nFilename Mask = a%ext%b",
       [](const Settings& s) { EXPECT_EQ(s.Advanced.FilenameMask, "a%ext%b"); }},
      {"cfg_13_raw_load_shifted", "[General]\nCFG = 13\n[Input]\nRAW Load As = 1",
       [](const Settings& s) { EXPECT_EQ(s.Input.RAWLoadAs, 3); }},
      {"cfg_13_raw_auto_kept", "[General]\nCFG = 13\n[Input]\nRAW Load As = 0",
       [](const Settings& s) { EXPECT_EQ(s.Input.RAWLoadAs, 0); }},
      {"cfg_14_raw_load_kept", "[General]\nCFG = 14\n[Input]\nRAW Load As = 1",
       [](const Settings& s) { EXPECT_EQ(s.Input.RAWLoadAs, 1); }},
      {"no_cfg_old_colour_models",
       "[Input]\nPSD Color Model = 2\n[Output]\nTIFF Color Mode = 0\nTIFF Color Model = 1",
       [](const Settings& s) {
         // With no CFG, the old colour model keys fill the mode keys. At CFG 18 a zero model
         // leaves the mode as read, and at CFG 19 the old key is ignored.
         EXPECT_EQ(s.Input.PSDColorMode, 2);
         EXPECT_EQ(s.Output.TIFFColorMode, 1);
       }},
      {"cfg_18_zero_model_keeps_mode",
       "[General]\nCFG = 18\n[Output]\nTIFF Color Mode = 1\nTIFF Color Model = 0",
       [](const Settings& s) { EXPECT_EQ(s.Output.TIFFColorMode, 1); }},
      {"cfg_19_old_model_ignored", "[General]\nCFG = 19\n[Output]\nTIFF Color Model = 1",
       [](const Settings& s) { EXPECT_EQ(s.Output.TIFFColorMode, 0); }},
      {"cfg_value_kept_as_read", "[General]\nCFG = 7",
       [](const Settings& s) { EXPECT_EQ(s.General.CFG, 7); }},
  };
  // CFG itself is kept as read and not raised to the current version on load.
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.file);
    c.check(settings);
  }
}

// With the flag off, the save writes an empty Window group. Loading it gives the defaults, with X
// and Y at 100 as for any file lacking them.
TEST_F(ConfigFile, WindowGroupLeftEmptyWhenPositionIsNotSaved) {
  ResetSettings(settings, false, kDesktop);
  settings.General.SaveWindowPosition = 0;
  settings.Window = {1, 3, 4, 900, 700};
  const std::string saved = Saved();
  EXPECT_NE(saved.find("Save Window Position = 0\r\n; \r\n[Window]\r\n; \r\n[Interface]\r\n"),
            std::string::npos);
  LoadSettings(settings, kDesktop);
  EXPECT_EQ(settings.Window.IsMaximized, 0);
  EXPECT_EQ(settings.Window.X, 100);
  EXPECT_EQ(settings.Window.Y, 100);
  EXPECT_EQ(settings.Window.Width, 510);
  EXPECT_EQ(settings.Window.Height, 330);

  // Geometry in the file is read whatever the flag says.
  Load("[General]\nSave Window Position = 0\n[Window]\nX = 12\nWidth = 640\n");
  EXPECT_EQ(settings.Window.X, 12);
  EXPECT_EQ(settings.Window.Width, 640);
}

// Per-format input keys are loaded, but the saved Input group holds only Format.
TEST_F(ConfigFile, InputFormatKeysReadThoughNeverWritten) {
  Load("[Input]\nDDS Load As = 2\nRAW Tone Mapping = 4\nTIFF Frame Loading = 3\n");
  EXPECT_EQ(settings.Input.DDSLoadAs, 2);
  EXPECT_EQ(settings.Input.RAWToneMapping, 4);
  EXPECT_EQ(settings.Input.TIFFFrameLoading, 3);
  EXPECT_NE(Saved().find("[Input]\r\nFormat = hdr\r\n; \r\n"), std::string::npos);
}

// A save that cannot finish leaves the old file whole and no temporary file behind.
class ConfigSaveFailure : public ConfigFile {
 protected:
  // Writes a default file and keeps its bytes, then changes the settings so that a save that went
  // through would give different bytes.
  void SetUp() override {
    ConfigFile::SetUp();
    ResetSettings(settings, false, kDesktop);
    SaveSettings(settings);
    old = ReadFileBytes(settings.ConfigPath);
    ASSERT_FALSE(old.empty());
    SetUnusualValues(settings);
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(ReadFileBytes(folder / "config.ini"), old);
    EXPECT_EQ(ListFolder(folder.path()), std::vector<std::string>{"config.ini"});
  }
  std::string old;
};

TEST_F(ConfigSaveFailure, FullDiskLeavesTheOldFile) {
  // The size limit is set only in the child, so the test process can still save normally
  // afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writes past 100 bytes fail as on a full disk, with EFBIG instead of a signal.
    signal(SIGXFSZ, SIG_IGN);
    // 100 bytes is far below the size of the saved file, so writing the new file fails part way.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveSettings(settings);
    // _exit ends the child without running exit handlers or flushing the stdio buffers it shares
    // with the test process.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A normal exit shows that SaveSettings returned after the failed write instead of the process
  // being killed.
  ASSERT_TRUE(WIFEXITED(status));
  ExpectOldFileAlone();
  // Without the limit the same save goes through.
  SaveSettings(settings);
  EXPECT_NE(ReadFileBytes(folder / "config.ini"), old);
}

TEST_F(ConfigSaveFailure, RenameThatFailsLeavesNoTemporaryFile) {
  // The place of the file is taken by a folder with something in it: the rename fails.
  const std::string blocked = folder / "blocked";
  ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
  WriteFile(blocked + "/keep", "x");
  // The config path names the folder itself, so the final rename onto a non-empty folder fails.
  // Afterwards the parent must hold only the two original entries, and the folder only its own
  // file.
  settings.ConfigPath = blocked;
  SaveSettings(settings);
  EXPECT_EQ(ListFolder(folder.path()), (std::vector<std::string>{"blocked", "config.ini"}));
  EXPECT_EQ(ListFolder(blocked + "/"), std::vector<std::string>{"keep"});
  EXPECT_EQ(ReadFileBytes(folder / "config.ini"), old);
}

TEST_F(ConfigSaveFailure, MissingFolderCreatesNothing) {
  // The parent folder does not exist; the save must neither create it nor write the file anywhere
  // else.
  settings.ConfigPath = folder / "missing/config.ini";
  SaveSettings(settings);
  ExpectOldFileAlone();
}

TEST_F(ConfigFile, SavingKeepsTheFileMode) {
  ResetSettings(settings, false, kDesktop);
  SaveSettings(settings);
  // A second save must leave the permission bits at 0600 rather than resetting them.
  ASSERT_EQ(chmod(settings.ConfigPath.c_str(), 0600), 0);
  SaveSettings(settings);
  struct stat st;
  ASSERT_EQ(stat(settings.ConfigPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Damaged files load what can be parsed and never crash or hang.
TEST_F(ConfigFile, MalformedFilesLoad) {
  // A fixed seed gives the same garbage on every run; each draw is cast down to its low 8 bits.
  std::mt19937 random(99);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage)
    c = static_cast<char>(random());
  const std::string tenMegabytes(10 * 1024 * 1024, 'Z');
  // Each case gives the JPG Quality expected after loading, and Format must stay at its default in
  // every case. A key after a very long line is still found. A line without "=" sets nothing. A
  // header missing its closing bracket still lets the next key be read. The length 28 keeps the
  // embedded NUL bytes in the string.
  const struct {
    const char* name;
    std::string file;
    int32_t jpgQuality;
  } cases[] = {
      {"binary_garbage", garbage, 95},
      {"one_10mb_line", tenMegabytes, 95},
      {"one_10mb_line_then_a_key", tenMegabytes + "\r\n[Output]\r\nJPG Quality = 33", 33},
      {"line_without_equals", "[Output]\nJPG Quality 50\n", 95},
      {"unterminated_header", "[Output\nJPG Quality = 50\n", 50},
      {"unterminated_header_at_end", "[Output]\nJPG Quality = 51\n[", 51},
      {"empty_file", "", 95},
      {"nul_bytes", std::string("[Output]\0\nJPG Quality = 52\0\n", 28), 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.file);
    EXPECT_EQ(settings.Output.JPGQuality, c.jpgQuality);
    EXPECT_EQ(settings.Output.Format, "bmp");
  }
}

}  // namespace
