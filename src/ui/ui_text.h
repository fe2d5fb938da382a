// Texts as the widgets take them.
#pragma once

#include <QString>
#include <string>

#include "text_table.h"

inline QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The text of key in group of the text table.
inline QString Text(const char* group, const char* key) {
  return Text(GetText(group, key));
}
