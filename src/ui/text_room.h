// How the windows' fixed pixel layouts make room for the user's font.
#pragma once

#include <QStringList>

class QFont;

// The pixel layouts were drawn for lines of text 14 pixels high (a 9-point sans at 96 dots an
// inch). How many pixels taller the lines of font are; 0 for that font or a smaller one.
int ExtraLineHeight(const QFont& font);

// Room a push button's text needs beside it, for the frame and a little air.
constexpr int kButtonMargin = 12;

// The width of the widest of texts in font, in pixels (mnemonic marks not counted).
int WidestText(const QFont& font, const QStringList& texts);

class QRect;
class QWidget;

// How a page of rows grows for a font: each row's line extraHeight pixels taller, and the
// column of row labels, which ends at x 170, extraWidth pixels wider.
struct TextRoom {
  int extraHeight = 0;
  int extraWidth = 0;
};

// Where a rect of a page of rows (rows 30 pixels apart from y 10, labels left of x 170) goes
// in room: every row above and within it grows, what lies right of the labels moves right.
QRect GrowRowRect(const QRect& rect, const TextRoom& room);

// Moves and grows every control placed on container, and within the plain containers and
// scrolling areas on it, as GrowRowRect says. Controls lay out their own insides.
void GrowRowPage(QWidget* container, const TextRoom& room);
