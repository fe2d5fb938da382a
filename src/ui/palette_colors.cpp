// Colours that stay readable in any palette.
#include "palette_colors.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double amount) {
  const auto channel = [amount](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * amount));
  };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                channel(from.blue(), to.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColor(const QColor& preferred, const QColor& fallback, const QColor& background,
                     double minimum) {
  if (ContrastRatio(preferred, background) >= minimum) return preferred;
  if (ContrastRatio(fallback, background) >= minimum) return fallback;
  // White or black reaches at least 4.58 against any background; the least mix towards it
  // that reaches minimum keeps as much of the colour as can be kept.
  const QColor extreme =
      ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
          ? QColor(Qt::white)
          : QColor(Qt::black);
  if (ContrastRatio(extreme, background) < minimum) return extreme;
  double low = 0, high = 1;
  for (int step = 0; step < 16; ++step) {
    const double middle = (low + high) / 2;
    (ContrastRatio(Mix(fallback, extreme, middle), background) >= minimum ? high : low) = middle;
  }
  return Mix(fallback, extreme, high);
}

QColor LinkColor(const QPalette& palette) {
  return ReadableColor(QColor(0, 0, 255), palette.color(QPalette::Link),
                       palette.color(QPalette::Window));
}

QPalette HeaderPalette(const QPalette& palette) {
  QPalette header = palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    header.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
    header.setColor(group, QPalette::WindowText, palette.color(group, QPalette::Text));
  }
  return header;
}
