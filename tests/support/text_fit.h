// Whether every text a window shows fits the box it is drawn in.
#pragma once

#include <string>
#include <vector>

class QWidget;

// One line per visible control under root whose text is wider or taller than the room its
// box leaves for it: the control's class and name, its text, the size the text needs and the
// size it has.
std::vector<std::string> TextsThatDoNotFit(const QWidget& root);
