// The images of the window: button images, menu and toolbar icons and the About banner, each
// in a slot of its own named by its key.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <map>
#include <string>

struct ThemeImages {
  std::map<std::string, QPixmap> buttons;       // Convert, InFiles, InFolder
  std::map<std::string, QPixmap> menuIcons;     // 16 pixels
  std::map<std::string, QPixmap> toolbarIcons;  // at the size UI Size asks for
  QPixmap banner;

  // The icon of key, empty when its slot holds no image.
  QIcon MenuIcon(const std::string& key) const;
  QIcon ToolbarIcon(const std::string& key) const;
  QPixmap Button(const std::string& key) const;
};

// Pixels a side of the toolbar icons for a UI Size setting: 16, 24, 32, 48 or 64.
int IconPixelSize(int uiSize);

// Fills every slot from the images compiled into the program, the toolbar icons at the size
// uiSize gives, each sharp at pixelRatio device pixels a unit (by default the highest of the
// screens').
void LoadBuiltInImages(ThemeImages& images, int uiSize);
void LoadBuiltInImages(ThemeImages& images, int uiSize, qreal pixelRatio);

// One built-in picture (set and name as the program's table gives them, size pixels a side
// at one pixel a unit), sharp at pixelRatio; null when there is none.
QPixmap LoadBuiltInPicture(const char* set, const char* name, int size, qreal pixelRatio);
