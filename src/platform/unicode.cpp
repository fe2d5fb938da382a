// Case mapping of UTF-8 text through utf8proc, and trimming.
#include "unicode.h"

#include <utf8proc.h>

int32_t CodePointAt(const std::string& text, size_t at, size_t& length) {
  utf8proc_int32_t cp;
  const utf8proc_ssize_t n =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                       static_cast<utf8proc_ssize_t>(text.size() - at), &cp);
  if (n <= 0) {
    length = 1;
    return -1;
  }
  length = static_cast<size_t>(n);
  return cp;
}

namespace {

// Calls visit(code point, first byte, length) for each character, and visit(-1, byte, 1) for
// each byte that does not decode.
template <typename Visit>
void WalkCodePoints(const std::string& text, Visit visit) {
  size_t length = 0;
  for (size_t at = 0; at < text.size(); at += length) {
    const int32_t cp = CodePointAt(text, at, length);
    visit(cp, text.data() + at, length);
  }
}

// Maps each code point with map(code point, index of the character); bytes that do not decode are
// copied as they are.
template <typename Map>
std::string MapCodePoints(const std::string& text, Map map) {
  std::string out;
  out.reserve(text.size());
  size_t index = 0;
  WalkCodePoints(text, [&](utf8proc_int32_t cp, const char* bytes, size_t length) {
    if (cp < 0) {
      out.append(bytes, length);
    } else {
      utf8proc_uint8_t buffer[4];
      const utf8proc_ssize_t m = utf8proc_encode_char(map(cp, index), buffer);
      out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(m));
    }
    ++index;
  });
  return out;
}

}  // namespace

std::string UpperCase(const std::string& text) {
  return MapCodePoints(text, [](utf8proc_int32_t c, size_t) { return utf8proc_toupper(c); });
}

std::string LowerCase(const std::string& text) {
  return MapCodePoints(text, [](utf8proc_int32_t c, size_t) { return utf8proc_tolower(c); });
}

std::string TitleCase(const std::string& text) {
  return MapCodePoints(text, [](utf8proc_int32_t c, size_t index) {
    return index == 0 ? utf8proc_toupper(c) : utf8proc_tolower(c);
  });
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Trim(const std::string& text, const char* characters) {
  const size_t begin = text.find_first_not_of(characters);
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(characters) - begin + 1);
}

std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  WalkCodePoints(text, [&out](utf8proc_int32_t cp, const char* bytes, size_t length) {
    const bool control = cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    if (!control) {
      out.append(bytes, length);
      return;
    }
    // A byte that does not decode shows as itself; a control character by its code.
    const unsigned value = cp < 0 ? static_cast<unsigned char>(*bytes) : static_cast<unsigned>(cp);
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[value >> 4];
    out += kHex[value & 15];
  });
  return out;
}
