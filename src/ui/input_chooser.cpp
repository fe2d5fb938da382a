// The input chooser: two image buttons, files on the left, a folder on the right.
#include "input_chooser.h"

#include <QDialog>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "keyboard.h"
#include "text_room.h"
#include "text_table.h"
#include "ui_text.h"

namespace {

QToolButton* ImageButton(QDialog* window, const QPixmap& image, int centre) {
  auto* button = new QToolButton(window);
  button->setGeometry(centre - 40, 30, 80, 80);
  button->setIcon(QIcon(image));
  button->setIconSize(QSize(48, 48));
  button->setFocusPolicy(Qt::StrongFocus);
  PressOnEnter(button);
  return button;
}

QLabel* Caption(QDialog* window, const QString& text, int centre, int width) {
  auto* caption = new QLabel(text, window);
  caption->setGeometry(centre - width / 2, 120, width, 30 + ExtraLineHeight(window->font()));
  caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return caption;
}

}  // namespace

InputChoice ChooseInputKind(QWidget* owner, const ThemeImages& images) {
  QDialog window(owner);
  window.setWindowTitle(Text("Menu", "Select Input Files"));
  // Each button centred over its caption, 130 pixels apart; longer captions move them apart.
  const QString filesText = Text("Menu", "Select Input File");
  const QString folderText = Text("Menu", "Select Input Folder");
  const int captionWidth = std::max(120, WidestText(window.font(), {filesText, folderText}) + 4);
  const int left = captionWidth / 2 + 10, right = left + captionWidth + 10;
  window.setFixedSize(right + left, 160 + ExtraLineHeight(window.font()));
  QToolButton* files = ImageButton(&window, images.Button("InFiles"), left);
  QToolButton* folder = ImageButton(&window, images.Button("InFolder"), right);
  Caption(&window, filesText, left, captionWidth);
  Caption(&window, folderText, right, captionWidth);
  InputChoice choice = InputChoice::None;
  QObject::connect(files, &QToolButton::clicked, &window, [&] {
    choice = InputChoice::Files;
    window.accept();
  });
  QObject::connect(folder, &QToolButton::clicked, &window, [&] {
    choice = InputChoice::Folder;
    window.accept();
  });
  if (owner)
    window.move(owner->frameGeometry().center() - QPoint(window.width() / 2, window.height() / 2));
  files->setFocus();
  window.exec();
  return choice;
}
