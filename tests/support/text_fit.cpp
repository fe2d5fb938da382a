// Whether every text a window shows fits the box it is drawn in.
#include "text_fit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// A framed field shows its text between a frame and a margin of a pixel each, above and below.
constexpr int kFieldRim = 4;

std::string Describe(const QWidget& control, const QString& text, const QString& fault) {
  return QString("%1 \"%2\" (%3): %4")
      .arg(control.metaObject()->className(), control.objectName(), text, fault)
      .toStdString();
}

QString SizeText(QSize size) {
  return QString("%1x%2").arg(size.width()).arg(size.height());
}

// The first visible sibling drawn over rect (in the parent's coordinates) of control, or null.
const QWidget* CoveredBy(const QWidget& control, const QRect& rect) {
  const QWidget* parent = control.parentWidget();
  if (!parent) return nullptr;
  bool above = false;
  for (const QObject* child : parent->children()) {
    if (child == &control) {
      above = true;
      continue;
    }
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (above && sibling && sibling->isVisible() && !sibling->isWindow() &&
        sibling->geometry().intersects(rect))
      return sibling;
  }
  return nullptr;
}

// The room a label's text takes inside the label, where its alignment puts it.
QRect LabelTextRect(const QLabel& label) {
  const QRect contents = label.contentsRect();
  if (label.wordWrap())
    return {contents.topLeft(), QSize(contents.width(), label.heightForWidth(label.width()))};
  const QSize text = label.fontMetrics().size(Qt::TextShowMnemonic, label.text());
  return QStyle::alignedRect(label.layoutDirection(), label.alignment(), text, contents);
}

// What is wrong with a label's text, or "" when it is all in sight.
QString LabelFault(const QLabel& label) {
  if (label.text().isEmpty() || !label.pixmap().isNull()) return {};
  // Rich text is measured by the label's own document.
  const QRect text = label.textFormat() == Qt::RichText || label.wordWrap()
                         ? QStyle::alignedRect(label.layoutDirection(), label.alignment(),
                                               label.wordWrap() ? LabelTextRect(label).size()
                                                                : label.minimumSizeHint(),
                                               label.contentsRect())
                         : LabelTextRect(label);
  if (!label.rect().contains(text))
    return "needs " + SizeText(text.size()) + ", has " + SizeText(label.size());
  const QRect inParent = text.translated(label.pos());
  if (const QWidget* cover = CoveredBy(label, inParent))
    return QString("its text is under %1 \"%2\"")
        .arg(cover->metaObject()->className(), cover->objectName());
  return {};
}

QString TooSmall(QSize need, QSize box) {
  if (need.width() <= box.width() && need.height() <= box.height()) return {};
  return "needs " + SizeText(need) + ", has " + SizeText(box);
}

// What is wrong with the text of control, or "" when it fits; text is set to what it shows.
QString Fault(const QWidget& control, QString& text) {
  const QFontMetrics metrics = control.fontMetrics();
  const QSize box = control.size();
  if (auto* label = qobject_cast<const QLabel*>(&control)) {
    text = label->text();
    return LabelFault(*label);
  }
  if (auto* group = qobject_cast<const QGroupBox*>(&control)) {
    text = group->title();
    return TooSmall(metrics.size(Qt::TextShowMnemonic, text), box);
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    text = button->text();
    if (text.isEmpty()) return {};
    if (qobject_cast<const QPushButton*>(&control)) {
      // A push button's hint has a floor of its own; its text needs only itself and a margin.
      const int margin = control.style()->pixelMetric(QStyle::PM_ButtonMargin);
      const QSize need = metrics.size(Qt::TextShowMnemonic, text) + QSize(margin, kFieldRim);
      return TooSmall(need, box);
    }
    // A check box or radio button: its mark, the gap and the text.
    return TooSmall({button->sizeHint().width(), metrics.height()}, box);
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    text = edit->text();
    // A spin box's own edit has no frame; the spin box is measured instead.
    if (!edit->hasFrame()) return {};
    return TooSmall({0, metrics.height() + kFieldRim}, box);
  }
  if (auto* combo = qobject_cast<const QComboBox*>(&control)) {
    text = combo->currentText();
    return TooSmall({0, metrics.height() + kFieldRim}, box);
  }
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) {
    text = spin->text();
    return TooSmall({0, metrics.height() + kFieldRim}, box);
  }
  return {};
}

}  // namespace

std::vector<std::string> TextsThatDoNotFit(const QWidget& root) {
  std::vector<std::string> problems;
  for (const QWidget* control : root.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&root)) continue;
    QString text;
    const QString fault = Fault(*control, text);
    if (!fault.isEmpty()) problems.push_back(Describe(*control, text, fault));
  }
  return problems;
}
