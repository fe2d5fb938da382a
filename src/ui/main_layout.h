// Where the controls of the main window lie, as numbers: the window applies them on every
// resize, and tests check them without a window.
#pragma once

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

inline bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The panel below the toolbar and the controls on it (positions relative to the panel).
struct MainLayout {
  Rect panel;
  Rect fileList;
  int fileListColumn = 0;  // width of the list's one column
  Rect outputFolderLabel, outputFolderField, outputFolderButton;
  Rect outputFormatLabel, outputFormatField, optionsButton;
  Rect convertButton;
  int extraLineHeight = 0;  // how much taller the font's lines are than the table's
};

// The smallest inner size of the main window.
constexpr int kMainWindowMinWidth = 510, kMainWindowMinHeight = 330;

// Where the main window opens on a screen whose free area (without its panels) is available:
// the stored place and inner size, the size no larger than the area nor smaller than the
// window's smallest, the place moved as little as puts the whole window on the area. centre
// puts it in the middle of the area instead (its stored place lies on no screen).
Rect FitWindowOnScreen(const Rect& available, const Rect& stored, bool centre);

// The controls where the window first puts them. The table is drawn for lines of text 14
// pixels high; a font whose lines are extraLineHeight pixels taller makes each label and field
// that much taller, and the rows below them move down.
MainLayout InitialMainLayout(int extraLineHeight = 0);
// The smallest inner height of the main window with that layout's font.
int MainWindowMinHeight(const MainLayout& layout);

// The layout for an inner width and the height between the bottom of the toolbar and the top
// of the status bar, toolbarHeight being the toolbar's own. What the resize leaves alone
// (the controls' left edges, the label sizes, the Convert button's top and size, the extra
// line height) is kept from current.
MainLayout ResizeMainLayout(const MainLayout& current, int innerWidth, int between,
                            int toolbarHeight);
