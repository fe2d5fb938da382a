// Readable colours: the contrast arithmetic and the choice between the wanted colour, the
// palette's and one made readable.
#include "palette_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(PaletteColors, ContrastRatioOfKnownPairs) {
  const struct {
    const char* name;
    QColor a, b;
    double ratio;
  } cases[] = {
      {"black on white", Qt::black, Qt::white, 21.0},
      {"a colour on itself", QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35), 1.0},
      {"blue on white", QColor(0, 0, 255), Qt::white, 8.59},
      {"blue on light grey", QColor(0, 0, 255), QColor(0xef, 0xef, 0xef), 7.47},
      {"blue on dark grey", QColor(0, 0, 255), QColor(0x35, 0x35, 0x35), 1.43},
      {"mid grey on black", QColor(0x77, 0x77, 0x77), Qt::black, 4.69},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
    EXPECT_DOUBLE_EQ(ContrastRatio(c.a, c.b), ContrastRatio(c.b, c.a));
  }
}

TEST(PaletteColors, ReadableColorKeepsWhatReadsAndMendsWhatDoesNot) {
  const QColor blue(0, 0, 255), paleLink(0x8a, 0xb4, 0xf8), darkLink(0x2a, 0x82, 0xda);
  const QColor lightGrey(0xef, 0xef, 0xef), darkGrey(0x35, 0x35, 0x35), midGrey(0x77, 0x77, 0x77);
  enum Outcome { kPreferred, kFallback, kLightened, kDarkened };
  const struct {
    const char* name;
    QColor preferred, fallback, background;
    Outcome outcome;
  } cases[] = {
      {"blue on a light window stays blue", blue, darkLink, lightGrey, kPreferred},
      {"a readable palette link on a dark window", blue, paleLink, darkGrey, kFallback},
      {"a link too dark for a dark window is lightened", blue, darkLink, darkGrey, kLightened},
      {"on mid grey, where black reads best, the link is darkened", blue, darkLink, midGrey,
       kDarkened},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QColor chosen = ReadableColor(c.preferred, c.fallback, c.background);
    EXPECT_GE(ContrastRatio(chosen, c.background), kReadableContrast);
    if (c.outcome == kPreferred || c.outcome == kFallback) {
      EXPECT_EQ(chosen, c.outcome == kPreferred ? c.preferred : c.fallback);
      continue;
    }
    // Moved no further than it must: a link stays a blue, just past the contrast wanted.
    EXPECT_LT(ContrastRatio(chosen, c.background), kReadableContrast + 0.2);
    EXPECT_GT(chosen.blue(), chosen.red());
    EXPECT_EQ(RelativeLuminance(chosen) > RelativeLuminance(c.fallback), c.outcome == kLightened);
  }
}

// No colour reaches 7:1 on mid grey: the best there is, black, rather than a colour that
// reads worse.
TEST(PaletteColors, ReadableColorTakesTheExtremeWhenNothingReachesTheContrast) {
  const QColor midGrey(0x77, 0x77, 0x77);
  EXPECT_EQ(ReadableColor(QColor(0, 0, 255), QColor(0x2a, 0x82, 0xda), midGrey, 7.0),
            QColor(Qt::black));
}

}  // namespace
