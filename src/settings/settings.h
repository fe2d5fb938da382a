// The one settings record, its defaults, colour texts and the folder history list.
#pragma once

#include <cstdint>
#include <string>

#include "settings_record.h"

// Size of the primary desktop, for centring the default window; 0 x 0 (unknown) places the
// window at 100, 100.
struct DesktopSize {
  int width = 0, height = 0;
};

// Puts every setting of settings to its default; Keep Aspect Ratio defaults to 0 for the
// console and 1 for the desktop, and the window is centred on desktop. The configuration
// path is left alone.
void ResetSettings(Settings& settings, bool consoleDefaults, DesktopSize desktop = {});

struct Color {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Color& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

// RRGGBB in either letter case; any text that is not six characters long is black.
Color ParseHexColor(const std::string& text);
// Upper-case RRGGBB.
std::string ColorToHex(Color color);

// Entry index of a TAB-separated folder history, without surrounding spaces; empty past the end.
std::string RecentListAt(const std::string& list, int index);
// The history with folder put first, entries equal to it in upper case dropped, and at most
// maxEntries entries kept (just the folder when maxEntries is 0 or less).
std::string AddToRecentList(const std::string& list, const std::string& folder, int maxEntries);
