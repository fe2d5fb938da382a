// The program's message boxes over QMessageBox.
#include "message_boxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "text_table.h"
#include "theme_images.h"

namespace {

QWidget* WindowInFront() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// The style's message pictures are drawn for one pixel a unit and blur when stretched; on a
// screen of more pixels a unit the box shows ours, drawn sharp at that ratio. The label is
// set directly, as setIconPixmap would forget which kind of message the box gives.
void ShowSharpPicture(QMessageBox& box, QMessageBox::Icon icon) {
  const qreal ratio = box.devicePixelRatio();
  if (ratio == 1) return;
  const char* name = icon == QMessageBox::Information ? "Information"
                     : icon == QMessageBox::Warning   ? "Warning"
                     : icon == QMessageBox::Critical  ? "Critical"
                     : icon == QMessageBox::Question  ? "Question"
                                                      : nullptr;
  auto* label = box.findChild<QLabel*>("qt_msgboxex_icon_label");
  if (!name || !label) return;
  const QPixmap sharp = LoadBuiltInPicture("message", name, 32, ratio);
  if (!sharp.isNull()) label->setPixmap(sharp);
}

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const std::string& title,
                                 const std::string& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, QString::fromStdString(title), QString::fromStdString(text), buttons,
                  WindowInFront());
  box.setTextFormat(Qt::PlainText);
  ShowSharpPicture(box, icon);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void ShowWarning(const std::string& text) {
  Show(QMessageBox::Warning, GetText("Msg", "Warning"), text, QMessageBox::Ok);
}

void ShowInformation(const std::string& title, const std::string& text) {
  Show(QMessageBox::Information, title, text, QMessageBox::Ok);
}

void ShowError(const std::string& text) {
  Show(QMessageBox::Critical, GetText("Msg", "Error"), text, QMessageBox::Ok);
}

bool AskWarning(const std::string& text) {
  return Show(QMessageBox::Warning, GetText("Msg", "Warning"), text,
              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool AskQuestion(const std::string& title, const std::string& text) {
  return Show(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}
