// The one settings record, its defaults, colour texts and the folder history list.
#pragma once

#include <cstdint>
#include <string>

#include "settings_record.h"

// Puts every setting of settings to its default; Keep Aspect Ratio defaults to 0 for the
// console and 1 for the desktop. The configuration path is left alone.
void ResetSettings(Settings& settings, bool consoleDefaults);

// Size of the primary desktop, for centring the default window; the window face tells it
// before the first reset, and 0 x 0 (unknown) places the window at 100, 100.
void SetDesktopSize(int width, int height);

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
