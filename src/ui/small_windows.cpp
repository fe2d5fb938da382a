// The About, Find a File Converter and uninstall windows, placed control by control at fixed
// positions in windows of a fixed size.
#include "small_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "identity.h"
#include "message_boxes.h"
#include "palette_colors.h"
#include "text_room.h"
#include "text_table.h"
#include "ui_text.h"

namespace {

ShellOpener& Opener() {
  static ShellOpener opener;
  return opener;
}

// A dialog of the given inside size that cannot be resized and has no help button.
QDialog* MakeWindow(QWidget* owner, const char* name, const QString& title, int width, int height) {
  auto* window = new QDialog(owner);
  window->setObjectName(name);
  window->setWindowTitle(title);
  window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  window->setFixedSize(width, height);
  return window;
}

// Static text, top-aligned as the fields beside it expect.
QLabel* AddLabel(QWidget* window, const QString& text, const QRect& place,
                 Qt::Alignment horizontal = Qt::AlignLeft) {
  auto* label = new QLabel(text, window);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

// A link showing text in blue, hovered or not, that opens target when clicked; in another
// colour where blue would not read on the window.
QLabel* AddLink(QWidget* window, const QString& text, const QString& target, const QRect& place) {
  auto* link = new QLabel(window);
  link->setTextFormat(Qt::RichText);
  link->setText(
      QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
          .arg(target.toHtmlEscaped(), LinkColor(window->palette()).name(), text.toHtmlEscaped()));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  link->setOpenExternalLinks(false);
  link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  link->setGeometry(place);
  QObject::connect(link, &QLabel::linkActivated,
                   [](const QString& address) { OpenWithShell(address.toStdString()); });
  return link;
}

QPushButton* AddButton(QWidget* window, const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, window);
  button->setGeometry(place);
  return button;
}

// Centres window on area, never past the top or left edge of the screens.
void Centre(QWidget* window, const QRect& area) {
  const QPoint corner = area.center() - QPoint(window->width() / 2, window->height() / 2);
  window->move(std::max(0, corner.x()), std::max(0, corner.y()));
}

QRect ScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The open window named name over owner, brought to front; null when there is none.
QDialog* RaiseOpenWindow(QWidget* owner, const char* name) {
  if (!owner) return nullptr;
  auto* open = owner->findChild<QDialog*>(name, Qt::FindDirectChildrenOnly);
  if (!open || !open->isVisible()) return nullptr;
  open->raise();
  open->activateWindow();
  return open;
}

// Shows window over owner, which takes no input meanwhile, with the focus on first, and
// destroys the window once it is closed, handing the focus back to owner.
void ShowOver(QWidget* owner, QDialog* window, QWidget* first) {
  window->setWindowModality(Qt::ApplicationModal);
  first->setFocus();
  Centre(window, owner ? owner->geometry() : ScreenArea());
  QObject::connect(window, &QDialog::finished, window, [window, owner] {
    window->deleteLater();
    if (owner) owner->activateWindow();
  });
  window->show();
  window->activateWindow();
}

}  // namespace

void OpenWithShell(const std::string& target) {
  if (Opener()) {
    Opener()(target);
    return;
  }
  // A target without a scheme is a path on this machine.
  const QString text = QString::fromStdString(target);
  QUrl url(text);
  if (url.scheme().isEmpty()) url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  QDesktopServices::openUrl(url);
}

ShellOpener SetShellOpener(ShellOpener opener) {
  std::swap(Opener(), opener);
  return opener;
}

std::string CleanExtension(const QString& text) {
  const QString cut = text.toLower().left(12);
  std::string clean;
  for (QChar c : cut) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
      clean += static_cast<char>(u);
  }
  return clean;
}

std::string ConverterSearchAddress(const QString& from, const QString& to) {
  const std::string cleanFrom = CleanExtension(from);
  const std::string cleanTo = CleanExtension(to);
  if (cleanFrom.empty() || cleanTo.empty()) return "";
  return VendorAddress("find/" + cleanFrom + "-" + cleanTo + "/");
}

void ShowAbout(QWidget* owner, const ThemeImages& images) {
  if (RaiseOpenWindow(owner, "AboutWindow")) return;
  QDialog* window = MakeWindow(owner, "AboutWindow", Text("About", "Title"), 360, 240);

  // The table is drawn for the usual font: each line of text grows by g for a larger one,
  // and the window widens by what its longest lines need.
  const QFont font = window->font();
  const int g = ExtraLineHeight(font);
  const QString title = QString::fromStdString(TitleWithVersion());
  const QString notice = QString::fromUtf8(NoticeOfRights);
  const QString website = Text("About", "Website"), emailLabel = Text("About", "Email");
  const QString homepage = QString::fromStdString(VendorAddress());
  const QString email = QString::fromUtf8(SupportEmail);
  // Both labels have until x 140, where the links begin.
  const int labelGrowth = std::max(0, WidestText(font, {website, emailLabel}) + 4 - 60);
  const int linkGrowth = std::max(0, WidestText(font, {homepage, email}) - 215);
  const int dx = std::max(WidestText(font, {title, notice}) - 320, labelGrowth + linkGrowth);
  const int width = 360 + std::max(0, dx);
  window->setFixedSize(width, 240 + 5 * g);

  auto* banner = new QLabel(window);
  banner->setObjectName("Banner");
  banner->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  banner->setPixmap(images.banner);
  banner->setGeometry(0, 0, width, 40);

  auto* frame = new QFrame(window);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(1);
  frame->setGeometry(0, 40, width, 150 + 4 * g);

  AddLabel(window, title, QRect(20, 50, width - 40, 20 + g), Qt::AlignHCenter);
  AddLabel(window, notice, QRect(20, 70 + g, width - 40, 20 + g), Qt::AlignHCenter);
  AddLabel(window, website, QRect(80, 100 + 2 * g, 60 + labelGrowth, 20 + g));
  AddLabel(window, emailLabel,
           QRect(80, 120 + 3 * g, std::max(50, WidestText(font, {emailLabel}) + 4), 20 + g));
  const int linkLeft = 140 + labelGrowth, linkWidth = 215 + linkGrowth;
  AddLink(window, homepage, homepage, QRect(linkLeft, 100 + 2 * g, linkWidth, 20 + g));
  AddLink(window, email, "mailto:" + email, QRect(linkLeft, 120 + 3 * g, linkWidth, 20 + g));

  QPushButton* ok =
      AddButton(window, Text("Dialog", "OK"), QRect(width / 2 - 40, 200 + 4 * g, 80, 25 + g));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, window, &QDialog::accept);

  ShowOver(owner, window, ok);
}

void ShowFindConverter(QWidget* owner) {
  if (RaiseOpenWindow(owner, "FindConverterWindow")) return;
  QDialog* window =
      MakeWindow(owner, "FindConverterWindow", Text("Custom-Converter", "Title"), 370, 60);

  // Each label widens as its text needs, pushing what lies right of it along.
  const QFont font = window->font();
  const int g = ExtraLineHeight(font);
  const QString fromLabel = Text("Custom-Converter", "From"),
                toLabel = Text("Custom-Converter", "To");
  const int fromGrowth = std::max(0, WidestText(font, {fromLabel}) + 2 - 40);
  const int growth = fromGrowth + std::max(0, WidestText(font, {toLabel}) + 2 - 30);
  window->setFixedSize(370 + growth, 60 + g);
  AddLabel(window, fromLabel, QRect(10, 23, 40 + fromGrowth, 20 + g));
  auto* from = new QLineEdit(window);
  from->setObjectName("From");
  from->setGeometry(50 + fromGrowth, 20, 80, 20 + g);
  AddLabel(window, toLabel, QRect(150 + fromGrowth, 23, 30 + growth - fromGrowth, 20 + g));
  auto* to = new QLineEdit(window);
  to->setObjectName("To");
  to->setGeometry(180 + growth, 20, 80, 20 + g);

  QPushButton* search =
      AddButton(window, Text("Custom-Converter", "Search"), QRect(280 + growth, 18, 80, 25 + g));
  search->setDefault(true);
  QObject::connect(search, &QPushButton::clicked, window, [window, from, to] {
    const std::string address = ConverterSearchAddress(from->text(), to->text());
    if (address.empty()) {
      ShowWarning(GetText("Msg", "Empty extensions"));
      return;
    }
    // Out of the way before the browser comes up.
    window->hide();
    OpenWithShell(address);
    window->accept();
  });

  ShowOver(owner, window, from);
}

int RunUninstallPage() {
  QDialog* window = MakeWindow(nullptr, "UninstallPage", Text("Uninstall", "Title"), 300, 100);
  auto* full = new QCheckBox(Text("Uninstall", "Uninstall Text"), window);
  const int g = ExtraLineHeight(window->font());
  const int boxWidth = std::max(250, full->sizeHint().width());
  window->setFixedSize(std::max(300, boxWidth + 50), 100 + 2 * g);
  full->setGeometry(30, 20, boxWidth, 20 + g);
  full->setChecked(true);
  QPushButton* next = AddButton(window, Text("Uninstall", "Next"),
                                QRect(window->width() - 100, 60 + g, 80, 25 + g));
  next->setDefault(true);
  QObject::connect(next, &QPushButton::clicked, window, [window, full] {
    if (full->isChecked()) OpenWithShell(VendorAddress("lumaport/uninstall.html"));
    window->accept();
  });

  Centre(window, ScreenArea());
  window->exec();
  delete window;
  // Nothing was changed that needs saving.
  return 0;
}
