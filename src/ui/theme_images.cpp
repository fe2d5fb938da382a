// The images of the window, filled from the images compiled into the program.
#include "theme_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <utility>

#include "built_in_images.h"
#include "identity.h"

namespace {

QIcon IconIn(const std::map<std::string, QPixmap>& table, const std::string& key) {
  auto found = table.find(key);
  return found == table.end() || found->second.isNull() ? QIcon() : QIcon(found->second);
}

// The image as rendered at build time at one pixel a unit; on screens of more (or fewer)
// pixels a unit, drawn again from its SVG source at that many, so it stays sharp.
QPixmap Decode(const BuiltInImage* image, qreal pixelRatio) {
  QPixmap pixmap;
  if (!image) return pixmap;
  pixmap.loadFromData(image->data, static_cast<uint>(image->length));
  if (pixelRatio == 1 || pixmap.isNull() || !image->source) return pixmap;
  QSvgRenderer source(QByteArray::fromRawData(reinterpret_cast<const char*>(image->source),
                                              static_cast<qsizetype>(image->sourceLength)));
  if (!source.isValid()) return pixmap;
  QImage drawn((QSizeF(pixmap.size()) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  // The banner is opaque, flattened on white as its stored form is.
  drawn.fill(pixmap.hasAlphaChannel() ? Qt::transparent : Qt::white);
  QPainter painter(&drawn);
  source.render(&painter, QRectF(QPointF(0, 0), drawn.size()));
  painter.end();
  QPixmap sharp = QPixmap::fromImage(std::move(drawn));
  sharp.setDevicePixelRatio(pixelRatio);
  return sharp;
}

}  // namespace

QIcon ThemeImages::MenuIcon(const std::string& key) const {
  return IconIn(menuIcons, key);
}

QIcon ThemeImages::ToolbarIcon(const std::string& key) const {
  return IconIn(toolbarIcons, key);
}

QPixmap ThemeImages::Button(const std::string& key) const {
  auto found = buttons.find(key);
  return found == buttons.end() ? QPixmap() : found->second;
}

int IconPixelSize(int uiSize) {
  static constexpr std::array<int, 5> kSizes = {16, 24, 32, 48, 64};
  return uiSize >= 0 && uiSize < static_cast<int>(kSizes.size()) ? kSizes[uiSize] : 16;
}

QPixmap LoadBuiltInPicture(const char* set, const char* name, int size, qreal pixelRatio) {
  return Decode(FindBuiltInImage(set, name, size), pixelRatio);
}

void LoadBuiltInImages(ThemeImages& images, int uiSize) {
  LoadBuiltInImages(images, uiSize, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

void LoadBuiltInImages(ThemeImages& images, int uiSize, qreal pixelRatio) {
  for (const char* key : ButtonImageKeys)
    images.buttons[key] = Decode(FindBuiltInImage("button", key, 0), pixelRatio);
  const int toolbarSize = IconPixelSize(uiSize);
  for (const char* key : MenuIconKeys) {
    images.menuIcons[key] = Decode(FindBuiltInImage("icon", key, 16), pixelRatio);
    images.toolbarIcons[key] = Decode(FindBuiltInImage("icon", key, toolbarSize), pixelRatio);
  }
  images.banner = Decode(FindBuiltInImage("banner", "About", 0), pixelRatio);
}
