// The size of the primary screen, which the window's default place is centred on.
#include "desktop_size.h"

#include <QGuiApplication>
#include <QScreen>

DesktopSize PrimaryDesktopSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  return {screen->size().width(), screen->size().height()};
}
