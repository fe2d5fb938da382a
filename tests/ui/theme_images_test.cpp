// The built-in pictures at the pixel ratio of the screen: as rendered at build time at one
// pixel a unit, drawn sharp from their sources at any other.
#include "theme_images.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "built_in_images.h"
#include "identity.h"

namespace {

QImage Packed(const char* set, const char* name, int size) {
  const BuiltInImage* image = FindBuiltInImage(set, name, size);
  if (!image) return QImage();
  return QImage::fromData(image->data, static_cast<int>(image->length))
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage Pixels(const QPixmap& pixmap) {
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Mean difference of two images of one size, per channel of a pixel (0 to 255).
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (first.size() != second.size() || first.isNull()) return 255;
  double sum = 0;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x) {
      const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum / (4.0 * first.width() * first.height());
}

// At one pixel a unit the window shows the very pixels rendered at build time.
TEST(BuiltInPictures, AtOnePixelAUnitTheyAreTheBuildTimeRenderings) {
  ThemeImages images;
  LoadBuiltInImages(images, 2, 1.0);
  EXPECT_EQ(Pixels(images.menuIcons["New"]), Packed("icon", "New", 16));
  EXPECT_EQ(Pixels(images.toolbarIcons["Exit"]), Packed("icon", "Exit", 32));
  EXPECT_EQ(Pixels(images.buttons["Convert"]), Packed("button", "Convert", 64));
  EXPECT_EQ(Pixels(images.banner), Packed("banner", "About", 360));
  EXPECT_EQ(images.banner.devicePixelRatio(), 1.0);
}

// At two pixels a unit each picture has twice the pixels a side and keeps its size on screen.
// Drawn from its source, an icon matches the build's own rendering at the doubled size, where
// the one-pixel icon stretched is blurred; the buttons and the banner, which the build renders
// at one size only, come back to it when shrunk.
TEST(BuiltInPictures, AtTwoPixelsAUnitTheyAreDrawnSharp) {
  ThemeImages images;
  LoadBuiltInImages(images, 1, 2.0);
  for (const char* key : MenuIconKeys) {
    SCOPED_TRACE(key);
    for (const auto& [shown, size] :
         {std::pair{images.menuIcons[key], 16}, std::pair{images.toolbarIcons[key], 24}}) {
      EXPECT_EQ(shown.devicePixelRatio(), 2.0);
      ASSERT_EQ(shown.deviceIndependentSize(), QSizeF(size, size));
      const QImage reference = Packed("icon", key, size * 2);
      const QImage stretched =
          Packed("icon", key, size)
              .scaled(size * 2, size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const double drawn = MeanDifference(shown.toImage(), reference);
      EXPECT_LT(drawn, 3.0);
      EXPECT_LT(drawn * 2, MeanDifference(stretched, reference));
    }
  }
  const struct {
    const char* name;
    QPixmap shown;
    const char* set;
    int width;
    QSize size;
  } others[] = {
      {"Convert", images.buttons["Convert"], "button", 0, QSize(64, 64)},
      {"InFiles", images.buttons["InFiles"], "button", 0, QSize(48, 48)},
      {"InFolder", images.buttons["InFolder"], "button", 0, QSize(48, 48)},
      {"About", images.banner, "banner", 360, QSize(360, 40)},
  };
  for (const auto& c : others) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shown.devicePixelRatio(), 2.0);
    ASSERT_EQ(c.shown.deviceIndependentSize(), QSizeF(c.size));
    const QImage shrunk =
        c.shown.toImage().scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(MeanDifference(shrunk, Packed(c.set, c.name, c.width)), 4.0);
  }
}

}  // namespace
