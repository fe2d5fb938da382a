// Case mapping of UTF-8 text.
#include "unicode.h"

#include <gtest/gtest.h>

namespace {

// Letters outside ASCII are expected to change case like ASCII ones; TitleCase raises the first
// letter and lowers the rest, so "sUNSET" gives "Sunset", and an empty string stays empty.
TEST(Unicode, CaseMappingCoversNonAsciiLetters) {
  EXPECT_EQ(UpperCase("éclair ça"), "ÉCLAIR ÇA");
  EXPECT_EQ(LowerCase("ÉCLAIR"), "éclair");
  EXPECT_EQ(TitleCase("sUNSET"), "Sunset");
  EXPECT_EQ(TitleCase("éCLAIR"), "Éclair");
  EXPECT_EQ(TitleCase(""), "");
  // AsciiUpper maps only ASCII letters and leaves the multi-byte letter as it was.
  EXPECT_EQ(AsciiUpper("abcé"), "ABCé");
}

// Each caller names the bytes it trims: spaces only for options and folder lists, blanks
// and tabs for language texts.
TEST(Unicode, TrimRemovesOnlyTheNamedCharactersAtTheEnds) {
  // Only bytes in the named set are stripped, and only at the ends: in the third case the tabs
  // stay because just the space is named.
  struct Case {
    const char* text;
    const char* characters;
    const char* trimmed;
  } cases[] = {
      {"  a b  ", " ", "a b"},
      {"\t a\t ", " \t", "a"},
      {"\t a\t ", " ", "\t a\t"},
      {"   ", " ", ""},
      {"", " ", ""},
      {"x", " \t", "x"},
      {" \xC3\xA9 ", " ", "\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    EXPECT_EQ(Trim(c.text, c.characters), c.trimmed);
  }
}

TEST(Unicode, InvalidBytesPassThrough) {
  // The literal is split so that the escape before it does not take the following b as one more
  // hex digit.
  const std::string broken =
      "a\xff\xfe"
      "b";
  EXPECT_EQ(UpperCase(broken),
            "A\xff\xfe"
            "B");
}

}  // namespace

// Control bytes, C1 controls and bytes of broken UTF-8 are expected to become a backslash, an x
// and two uppercase hex digits, while printable multi-byte text passes unchanged.
TEST(Unicode, EscapeControlsLeavesOnlyPrintableText) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.hdr", "plain name.hdr"},
      {"caf\u00e9 \u65e5\u672c.hdr", "caf\u00e9 \u65e5\u672c.hdr"},
      {"a\x1b]0;owned\x07"
       "b",
       "a\\x1B]0;owned\\x07b"},
      {"line\nbreak\r\t", "line\\x0Abreak\\x0D\\x09"},
      {"del\x7f", "del\\x7F"},
      {"c1 \u0085 \u009b", "c1 \\x85 \\x9B"},
      {"bad \xff\xc3 utf8", "bad \\xFF\\xC3 utf8"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(EscapeControls(text), shown) << text;
}
