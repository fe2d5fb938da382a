// Case mapping of UTF-8 text.
#include "unicode.h"

#include <gtest/gtest.h>

namespace {

TEST(Unicode, CaseMappingCoversNonAsciiLetters) {
  EXPECT_EQ(UpperCase("éclair ça"), "ÉCLAIR ÇA");
  EXPECT_EQ(LowerCase("ÉCLAIR"), "éclair");
  EXPECT_EQ(TitleCase("sUNSET"), "Sunset");
  EXPECT_EQ(TitleCase("éCLAIR"), "Éclair");
  EXPECT_EQ(TitleCase(""), "");
  EXPECT_EQ(AsciiUpper("abcé"), "ABCé");
}

// Each caller names the bytes it trims: spaces only for options and folder lists, blanks
// and tabs for language texts.
TEST(Unicode, TrimRemovesOnlyTheNamedCharactersAtTheEnds) {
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
  const std::string broken =
      "a\xff\xfe"
      "b";
  EXPECT_EQ(UpperCase(broken),
            "A\xff\xfe"
            "B");
}

}  // namespace
