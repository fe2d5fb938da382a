// A dark palette for the whole application while the object lives, as a desktop's dark theme
// gives one; the palette before it comes back afterwards.
#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <algorithm>

#include "palette_colors.h"

class DarkPalette {
 public:
  DarkPalette() : previous_(QApplication::palette()) { QApplication::setPalette(Make()); }
  ~DarkPalette() { QApplication::setPalette(previous_); }
  DarkPalette(const DarkPalette&) = delete;
  DarkPalette& operator=(const DarkPalette&) = delete;

  // Dark grey windows and fields, white text, a mid blue for links and the selection.
  static QPalette Make() {
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), field(0x2a, 0x2a, 0x2a), blue(0x2a, 0x82, 0xda);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
      dark.setColor(role, window);
    dark.setColor(QPalette::Base, field);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::BrightText, QPalette::ToolTipText})
      dark.setColor(role, Qt::white);
    dark.setColor(QPalette::Link, blue);
    dark.setColor(QPalette::Highlight, blue);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    return dark;
  }

 private:
  QPalette previous_;
};

// The highest contrast any pixel of image has with background: what the most readable part of
// a text drawn there reaches.
inline double BestContrastShown(const QImage& image, const QColor& background) {
  double best = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
  return best;
}
