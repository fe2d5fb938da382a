// The images compiled into the program: button images, menu and toolbar icons, the About banner.
#pragma once

#include <cstddef>

struct BuiltInImage {
  const char* set;            // "button", "icon", "message" or "banner"
  const char* name;           // a button or icon key; "About" for the banner
  int size;                   // pixels a side; the width for the banner (360 x 40)
  const unsigned char* data;  // the encoded file: PNG, or a 24-bit BMP for the banner
  size_t length;
  const unsigned char* source;  // the SVG it was rendered from, for other pixel ratios
  size_t sourceLength;
};

struct BuiltInImageRange {
  const BuiltInImage* first;
  const BuiltInImage* last;
  const BuiltInImage* begin() const { return first; }
  const BuiltInImage* end() const { return last; }
  size_t size() const { return static_cast<size_t>(last - first); }
};

// Every built-in image: the buttons, each icon at 16, 24, 32, 48 and 64 pixels, the message
// box pictures, the banner.
BuiltInImageRange BuiltInImages();

// The image of set and name at size pixels (0: at whatever size it has), or null.
const BuiltInImage* FindBuiltInImage(const char* set, const char* name, int size);
