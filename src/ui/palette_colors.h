// Colours that stay readable in any palette: contrast as the accessibility guidelines measure
// it, and the colours of the window's few hand-coloured texts.
#pragma once

#include <QColor>
#include <QPalette>

// The contrast text wants against its background for normal-sized text.
constexpr double kReadableContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& color);

// Contrast ratio of two colours, 1 (the same) to 21 (black on white), whichever is lighter.
double ContrastRatio(const QColor& a, const QColor& b);

// preferred when it reaches minimum against background, else fallback when that does, else
// fallback lightened or darkened (towards whichever of white and black contrasts more with
// background) just far enough to reach it.
QColor ReadableColor(const QColor& preferred, const QColor& fallback, const QColor& background,
                     double minimum = kReadableContrast);

// The About window's links: blue where blue reads on the window, else the palette's own link
// colour, made readable if it needs to be.
QColor LinkColor(const QPalette& palette);

// The preferences page header, a bar in the colours of an entry field: white with black text
// in the usual palettes.
QPalette HeaderPalette(const QPalette& palette);
