// The main window's layout table.
#include "main_layout.h"

#include <algorithm>

namespace {

// A label's rect, then the field it names, then the side button at the field's right (centred
// on it, as on a field of the usual height), the field's top g lower and both g taller.
void PlaceRow(int g, int labelTop, Rect& label, Rect& field, Rect& button) {
  label.y = labelTop;
  label.height = 20 + g;
  field.y = labelTop + 15 + g;
  field.height = 21 + g;
  button.y = field.y - 1 + g / 2;
}

// The two rows of the output folder and format, from the top of the folder label.
void PlaceRows(MainLayout& layout, int folderLabelTop) {
  const int g = layout.extraLineHeight;
  PlaceRow(g, folderLabelTop, layout.outputFolderLabel, layout.outputFolderField,
           layout.outputFolderButton);
  PlaceRow(g, folderLabelTop + 40 + 2 * g, layout.outputFormatLabel, layout.outputFormatField,
           layout.optionsButton);
}

// One side of the window on one axis of the area: its length, then its start.
void FitSpan(int areaStart, int areaLength, int minimum, int& start, int& length, bool centre) {
  length = std::max(std::min(length, areaLength), minimum);
  // A window longer than the area (its smallest size is) starts where the area does.
  const int last = std::max(areaStart, areaStart + areaLength - length);
  start = centre ? std::max(areaStart, areaStart + (areaLength - length) / 2)
                 : std::clamp(start, areaStart, last);
}

}  // namespace

MainLayout InitialMainLayout(int extraLineHeight) {
  MainLayout layout;
  layout.extraLineHeight = extraLineHeight;
  layout.fileList = {10, 10, 380, 100};
  layout.fileListColumn = 290;
  layout.outputFolderLabel = {10, 0, 380, 0};
  layout.outputFolderField = {10, 0, 380, 0};
  layout.outputFolderButton = {396, 0, 24, 24};
  layout.outputFormatLabel = {10, 0, 380, 0};
  layout.outputFormatField = {10, 0, 380, 0};
  layout.optionsButton = {396, 0, 24, 24};
  PlaceRows(layout, 115);
  layout.convertButton = {400, 10, 100, 100};
  return layout;
}

int MainWindowMinHeight(const MainLayout& layout) {
  return kMainWindowMinHeight + 4 * layout.extraLineHeight;
}

MainLayout ResizeMainLayout(const MainLayout& current, int innerWidth, int between,
                            int toolbarHeight) {
  const int w = innerWidth, a = between, g = current.extraLineHeight;
  MainLayout next = current;
  next.panel = {current.panel.x, toolbarHeight, w, a - 10};
  // The rows keep their distance from the panel's bottom; the list takes what is left.
  PlaceRows(next, a - 94 - 4 * g);
  next.fileList.width = w - 130;
  next.fileList.height = next.outputFolderLabel.y - 15;
  next.fileListColumn = w - 160;
  next.outputFolderField.width = w - 130;
  next.outputFolderButton.x = w - 114;
  next.outputFormatField.width = w - 130;
  next.optionsButton.x = w - 114;
  next.convertButton.x = w - 110;
  return next;
}

Rect FitWindowOnScreen(const Rect& available, const Rect& stored, bool centre) {
  Rect fitted = stored;
  FitSpan(available.x, available.width, kMainWindowMinWidth, fitted.x, fitted.width, centre);
  FitSpan(available.y, available.height, kMainWindowMinHeight, fitted.y, fitted.height, centre);
  return fitted;
}
