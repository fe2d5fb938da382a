// How the windows' fixed pixel layouts make room for the user's font.
#include "text_room.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kLaidOutLineHeight = 14;
constexpr int kRowTop = 10, kRowPitch = 30, kLabelColumnEnd = 170;

// A y of a page of rows in room: the rows whose middle lies above it have grown.
int GrowY(int y, int extraHeight) {
  return y + extraHeight * std::max(0, (y - kRowTop + kRowPitch / 2) / kRowPitch);
}

int GrowX(int x, int extraWidth) {
  return x >= kLabelColumnEnd ? x + extraWidth : x;
}

}  // namespace

int ExtraLineHeight(const QFont& font) {
  return std::max(0, QFontMetrics(font).height() - kLaidOutLineHeight);
}

int WidestText(const QFont& font, const QStringList& texts) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& text : texts)
    widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, text).width());
  return widest;
}

QRect GrowRowRect(const QRect& rect, const TextRoom& room) {
  const int left = GrowX(rect.x(), room.extraWidth);
  const int top = GrowY(rect.y(), room.extraHeight);
  const int right = GrowX(rect.x() + rect.width(), room.extraWidth);
  const int bottom = GrowY(rect.y() + rect.height(), room.extraHeight);
  return {left, top, right - left, bottom - top};
}

void GrowRowPage(QWidget* container, const TextRoom& room) {
  for (QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const QRect grown = GrowRowRect(control->geometry(), room);
    control->setGeometry(grown);
    if (auto* area = qobject_cast<QScrollArea*>(control)) {
      QWidget* inner = area->widget();
      inner->setFixedSize(GrowRowRect(QRect(QPoint(), inner->size()), room).size());
      GrowRowPage(inner, room);
    } else if (control->metaObject() == &QWidget::staticMetaObject) {
      GrowRowPage(control, room);
    }
  }
}
