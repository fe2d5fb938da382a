// The screenshot mode.
#include "screenshot.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <vector>

#include "clock.h"
#include "files.h"
#include "identity.h"
#include "main_window.h"
#include "palette_colors.h"

namespace {

constexpr int kJpegQuality = 90;  // 9 of 10
constexpr int kSmallWidth = 180;

std::vector<std::string> SampleNames() {
  static const char* const kNames[] = {"pic0102",     "picture_a", "picture_b", "brivanta",
                                       "layout-haus", "summer",    "winter"};
  const std::vector<std::string>& extensions = InputExtensions();
  std::vector<std::string> names;
  for (const char* name : kNames)
    names.push_back(
        std::string("/images/") + name + "." +
        extensions[static_cast<size_t>(RandomInt(0, static_cast<int>(extensions.size()) - 1))]);
  return names;
}

// The homepage address in black at the lower right, as on the program's web pages; in the
// palette's text colour where black would not read on the window. The painter works in the
// window's own units, whatever the pixel ratio of the picture.
void DrawAddress(QImage& image, const QPalette& palette) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font("Tahoma");
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(ReadableColor(Qt::black, palette.color(QPalette::WindowText),
                               palette.color(QPalette::Window)));
  const QString address = QString::fromStdString(VendorAddress());
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(address);
  const QSize size = image.deviceIndependentSize().toSize();
  painter.drawText(QRect(size.width() - width - 35, size.height() - 26, width, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, address);
}

}  // namespace

bool RunScreenshotMode(const std::string& folder, Settings& settings, ThemeImages& images) {
  const std::string target = WithTrailingSlash(folder.empty() ? ProgramFolder() : folder);
  if (!IsFolder(target)) return false;

  MainWindow window(settings, images);
  window.move(400, 400);
  window.resize(510, 330);
  window.FinishMainWindowSetup();
  window.activateWindow();
  window.ShowSampleContent(SampleNames(), "/converted/");

  QEventLoop wait;
  QTimer::singleShot(500, &wait, &QEventLoop::quit);
  wait.exec();

  QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  DrawAddress(picture, window.palette());
  const bool large =
      picture.save(QString::fromStdString(target + "lumaport1.jpg"), "JPG", kJpegQuality);
  const int height = static_cast<int>(
      std::lround(static_cast<double>(kSmallWidth) * picture.height() / picture.width()));
  const QImage small =
      picture.scaled(kSmallWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const bool smallSaved =
      small.save(QString::fromStdString(target + "lumaport1x.jpg"), "JPG", kJpegQuality);
  return large && smallSaved;
}
