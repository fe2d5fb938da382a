// The main window's layout table.
#include <gtest/gtest.h>

#include <limits>

#include "main_layout.h"

namespace {

// Menu bar 20, toolbar 40 and status bar 22 pixels high in a 700 x 500 window: 418 between
// the toolbar and the status bar.
TEST(MainLayout, ResizeTo700By500) {
  const MainLayout layout = ResizeMainLayout(InitialMainLayout(), 700, 500 - 20 - 40 - 22, 40);
  EXPECT_EQ(layout.panel, (Rect{0, 40, 700, 408}));
  EXPECT_EQ(layout.fileList, (Rect{10, 10, 570, 309}));
  EXPECT_EQ(layout.fileListColumn, 540);
  EXPECT_EQ(layout.outputFolderLabel, (Rect{10, 324, 380, 20}));
  EXPECT_EQ(layout.outputFolderField, (Rect{10, 339, 570, 21}));
  EXPECT_EQ(layout.outputFolderButton, (Rect{586, 338, 24, 24}));
  EXPECT_EQ(layout.outputFormatLabel, (Rect{10, 364, 380, 20}));
  EXPECT_EQ(layout.outputFormatField, (Rect{10, 379, 570, 21}));
  EXPECT_EQ(layout.optionsButton, (Rect{586, 378, 24, 24}));
  EXPECT_EQ(layout.convertButton, (Rect{590, 10, 100, 100}));
}

// The first places are those of a window 510 pixels wide with 209 between its bars, the list's
// column aside: a resize to that size moves nothing.
TEST(MainLayout, TheFirstPlacesAreThoseOfTheSmallestWidth) {
  const MainLayout first = InitialMainLayout();
  MainLayout resized = ResizeMainLayout(first, kMainWindowMinWidth, 209, 30);
  EXPECT_EQ(resized.fileListColumn, 350);
  resized.fileListColumn = first.fileListColumn;
  resized.panel = first.panel;
  for (const auto member :
       {&MainLayout::fileList, &MainLayout::outputFolderLabel, &MainLayout::outputFolderField,
        &MainLayout::outputFolderButton, &MainLayout::outputFormatLabel,
        &MainLayout::outputFormatField, &MainLayout::optionsButton, &MainLayout::convertButton})
    EXPECT_EQ(resized.*member, first.*member);
}

// A stored geometry on a screen whose free area starts at 1920, 32 (a second screen with a
// panel on top): the size brought within the area and the window's smallest, the place moved
// as little as puts the window on the area, or the window centred.
TEST(MainLayout, FitWindowOnScreen) {
  const Rect area{1920, 32, 1280, 992};
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    const char* name;
    Rect stored;
    bool centre;
    Rect fitted;
  } cases[] = {
      {"on the area", {2000, 100, 600, 400}, false, {2000, 100, 600, 400}},
      {"huge", {2000, 100, kMax, kMax}, false, {1920, 32, 1280, 992}},
      {"negative size", {2000, 100, -1, -1}, false, {2000, 100, 510, 330}},
      {"left of and above", {1000, -50, 600, 400}, false, {1920, 32, 600, 400}},
      {"furthest left and up", {kMin, kMin, 600, 400}, false, {1920, 32, 600, 400}},
      {"right of and below", {3000, 900, 600, 400}, false, {2600, 624, 600, 400}},
      {"centred", {5000, 5000, 600, 400}, true, {2260, 328, 600, 400}},
      {"huge and centred", {5000, 5000, kMax, kMax}, true, {1920, 32, 1280, 992}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect fitted = FitWindowOnScreen(area, c.stored, c.centre);
    EXPECT_EQ(fitted, c.fitted) << fitted.x << ", " << fitted.y << ", " << fitted.width << " x "
                                << fitted.height;
  }
  // An area smaller than the window can be: its smallest size, from the area's corner.
  EXPECT_EQ(FitWindowOnScreen({0, 0, 400, 300}, {50, 50, 600, 400}, false),
            (Rect{0, 0, kMainWindowMinWidth, kMainWindowMinHeight}));
  EXPECT_EQ(FitWindowOnScreen({0, 0, 400, 300}, {50, 50, 600, 400}, true),
            (Rect{0, 0, kMainWindowMinWidth, kMainWindowMinHeight}));
}

// With a font whose lines are 5 pixels taller the labels and fields grow by 5, each label
// still ends where its field begins, and the last field keeps its distance from the bottom.
TEST(MainLayout, RowsGrowWithTheFont) {
  const MainLayout layout = ResizeMainLayout(InitialMainLayout(5), 700, 418, 40);
  EXPECT_EQ(layout.outputFolderLabel, (Rect{10, 304, 380, 25}));
  EXPECT_EQ(layout.outputFolderField, (Rect{10, 324, 570, 26}));
  EXPECT_EQ(layout.outputFolderButton, (Rect{586, 325, 24, 24}));
  EXPECT_EQ(layout.outputFormatLabel, (Rect{10, 354, 380, 25}));
  EXPECT_EQ(layout.outputFormatField, (Rect{10, 374, 570, 26}));
  EXPECT_EQ(layout.fileList, (Rect{10, 10, 570, 289}));
  EXPECT_EQ(MainWindowMinHeight(layout), kMainWindowMinHeight + 20);
}

}  // namespace
