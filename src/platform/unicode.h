// Case mapping and trimming of UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code point that starts at byte at of text, and its length in bytes; -1 and a length of 1
// for a byte that does not decode. at must be inside text.
int32_t CodePointAt(const std::string& text, size_t at, size_t& length);

// Full Unicode case mapping; invalid UTF-8 bytes pass through unchanged.
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);
// First character upper case, the rest lower case ("sUNSET" -> "Sunset").
std::string TitleCase(const std::string& text);
// Only the ASCII letters are changed.
std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);

// The text without the leading and trailing bytes found in characters (" \t", " ", ...).
std::string Trim(const std::string& text, const char* characters);

// Control characters (C0, DEL, C1) and bytes that are not UTF-8 written as "\xHH", so a name
// shown on a terminal cannot move the cursor, clear the screen or set the title.
std::string EscapeControls(const std::string& text);
