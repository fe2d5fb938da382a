// The screenshot mode's picture: the window with the homepage address drawn at its lower right.
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QImage>

#include "dark_palette.h"
#include "temp_folder.h"
#include "window_test_support.h"

namespace {

class ScreenshotTest : public WindowTest {};

// The address is black on the usual window; on a dark one black would not read, and it takes
// the palette's text colour instead.
TEST_F(ScreenshotTest, TheAddressReadsOnADarkWindow) {
  DarkPalette dark;
  TempFolder folder;
  ASSERT_TRUE(RunScreenshotMode(folder.path(), settings_, images_));
  const QImage picture(QString::fromStdString(folder / "lumaport1.jpg"));
  ASSERT_EQ(picture.size(), QSize(510, 330));
  // Where the address lies: left of the size grip, in the last line of the window.
  const QImage address = picture.copy(QRect(picture.width() - 250, picture.height() - 27, 215, 16));
  EXPECT_GE(BestContrastShown(address, DarkPalette::Make().color(QPalette::Window)),
            kReadableContrast);
}

}  // namespace
