/*
 * Checks the text routines: number parsing and writing, capitals, padding, stripping, replacing
 * and cutting at a separator. Results are held in length-prefixed strings of at most 255
 * characters, so several tests push past that limit to see where the text is cut. Replace and
 * GetSemiString change the string they are given, so their tests look at that string after the
 * call as well.
 */
#include "common/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace vxconst;

namespace {

struct ValueCase {
  std::string text;
  Longint value;
};

// A text that is not a number as a whole gives 0, so a caller cannot tell "0" from a bad text by
// the result. Hexadecimal may fill all 32 bits, hence $FFFFFFFF is -1, while decimal has to stay
// within the signed range. The literals with \x80 and \x1F are split because the digit 1 would
// otherwise join the escape.
TEST(Value, TableOfTexts) {
  const ValueCase cases[] = {
      {"0", 0},
      {"12", 12},
      {"12 ", 0},  // a trailing space is a trailing character
      {"", 0},
      {"  -7", -7},
      {"+15", 15},
      {"$ff", 255},
      {"$FF", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$100000000", 0},  // more than 32 bits
      {"$", 0},
      {"-", 0},
      {"+", 0},
      {"1x", 0},
      {"x1", 0},
      {"\t5", 0},  // only spaces are skipped
      {"--5", 0},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 0},
      {"000000000000000000042", 42},
      {"99999999999999999999", 0},
      {"9", 9},
      {":1", 0},  // the codes after the digits start no number
      {"\x80"
       "1",
       0},
      {"\xFF", 0},
      {"\x1F"
       "1",
       0},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.text), c.value) << "'" << c.text << "'";
}

TEST(Stri, WritesDecimalDigits) {
  EXPECT_EQ(Stri(0), "0");
  EXPECT_EQ(Stri(-7), "-7");
  EXPECT_EQ(Stri(INT32_MIN), "-2147483648");
  EXPECT_EQ(Stri(2147483647), "2147483647");
  for (Longint n : {0, 1, -1, 255, -65536, INT32_MIN, INT32_MAX}) EXPECT_EQ(Value(Stri(n)), n);
}

TEST(UpperCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(UpperCase("abc XYZ 09 \xE4{"), "ABC XYZ 09 \xE4{");
  // Every code at every place of texts of every length (the letters are
  // changed eight at a time), and zeros past the length.
  for (int length = 0; length <= 256; ++length) {
    for (int code = 0; code < 256; ++code) {
      std::string in(static_cast<std::size_t>(length), 'q');
      // 37 is odd and so shares no factor with 256: stepping by it visits all 256 codes before
      // repeating, and varying the start puts each code at each place.
      for (int i = 0; i < length; ++i) in[i] = static_cast<char>((code + i * 37) & 0xFF);
      const String r = UpperCase(in);
      // Length 256 is one more than a String holds, so that round also checks the cut to 255.
      const int n = std::min(length, 255);
      ASSERT_EQ(r.length(), n);
      for (int i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        const int want = c >= 'a' && c <= 'z' ? c - 32 : c;
        // Byte 0 is the length, so character i of the input lies at byte i + 1.
        ASSERT_EQ(r.bytes()[i + 1], want) << length << " " << code << " " << i;
      }
      for (int i = n + 1; i < 256; ++i) ASSERT_EQ(r.bytes()[i], 0) << length;
      // Written over a text that held other bytes, every byte is the same.
      String over(std::string(255, '#'));
      UpperCaseInto(over, in);
      ASSERT_EQ(std::memcmp(over.bytes(), r.bytes(), 256), 0) << length;
    }
  }
}

struct PadCase {
  std::string text;
  int width;
  std::string r, l, c;
};

// When the text is too long, all three keep its front. When the spaces do not divide evenly, PadC
// puts the odd one on the right: "ABC" in 8 has 5 spaces, 2 before and 3 after.
TEST(Pad, FieldRoutinesTable) {
  const PadCase cases[] = {
      {"AB", 4, "AB  ", "  AB", " AB "},
      {"ABCDE", 3, "ABC", "ABC", "ABC"},
      {"AB", 5, "AB   ", "   AB", " AB  "},
      {"ABC", 8, "ABC     ", "     ABC", "  ABC   "},
      {"", 2, "  ", "  ", "  "},
      {"AB", 0, "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadR(c.text, c.width), c.r) << c.text << " " << c.width;
    EXPECT_EQ(PadL(c.text, c.width), c.l) << c.text << " " << c.width;
    EXPECT_EQ(PadC(c.text, c.width), c.c) << c.text << " " << c.width;
  }
}

TEST(Pad, LongTextsAndWidths) {
  const std::string long200(200, 'x');
  EXPECT_EQ(PadC(long200, 100), std::string(100, 'x'));
  EXPECT_EQ(PadC("AB", 200), std::string(99, ' ') + "AB" + std::string(99, ' '));
  EXPECT_EQ(PadR("A", 300).length(), 255);  // widths above 255 are clamped
  EXPECT_EQ(Spc(3), "   ");
  EXPECT_EQ(Spc(0), "");
  EXPECT_EQ(Spc(-1), "");
}

TEST(Strip, SpacesOnly) {
  EXPECT_EQ(Strip("  a b  "), "a b");
  EXPECT_EQ(Strip("    "), "");
  EXPECT_EQ(Strip("\tx\t"), "\tx\t");
  EXPECT_EQ(Strip(""), "");
}

struct ReplaceCase {
  std::string find, replacement, text;
  int maxLength;
  std::string result;
};

// The first pass turns each find into code 0, the second turns each code 0 into the replacement.
// BANANA becomes B0N0N0 and then BAANAANAA, so a replacement that contains the find is not
// searched again. The maximum length takes effect where something is replaced.
TEST(Replace, TwoPassesTable) {
  // Built by count, since a plain "\0" literal would convert to an empty std::string.
  const std::string zero(1, '\0');
  const ReplaceCase cases[] = {
      {"A", "AA", "BANANA", 255, "BAANAANAA"},
      {"AN", "", "BANANA", 255, "BA"},
      {"", "X", "BANANA", 255, "BANANA"},       // an empty find changes nothing
      {"", "X", "B" + zero + "N", 255, "BXN"},  // ... but an old code 0 is replaced
      {"Q", "X", "BANANA", 255, "BANANA"},
      {"A", "AA", "BANANA", 5, "BAANA"},  // cut to the maximum length
      {"Q", "X", "BANANA", 3, "BANANA"},  // nothing replaced, nothing cut
      {"NA", "na", "NANA", 255, "nana"},
      {zero, "-", "A" + zero + "B" + zero, 255, "A-B-"},  // finding the marker itself ends
      {"A", zero, "BAB", 255, "B" + zero + "B"},          // a replacement holding code 0 ends
      {"A", "x" + zero, "AA", 255, "x" + zero + "x" + zero},
  };
  for (const auto& c : cases) {
    String t(c.text);
    Replace(c.find, c.replacement, t, c.maxLength);
    EXPECT_EQ(t.str(), c.result) << c.find << " -> " << c.replacement << " in " << c.text;
  }
}

TEST(Replace, ResultKeepsAtMost255) {
  String t(std::string(200, 'A'));
  Replace("A", "BB", t, 255);
  EXPECT_EQ(t.str(), std::string(255, 'B'));
}

// The piece and its separator are removed from the string passed in. Without a separator the whole
// rest is returned and the string becomes empty. An empty piece and an exhausted string both
// return "", so a loop has to test the string and not the result.
TEST(GetSemiString, CutsPieceByPiece) {
  String t("A;B;;C");
  EXPECT_EQ(GetSemiString(t, ';'), "A");
  EXPECT_EQ(t, "B;;C");
  EXPECT_EQ(GetSemiString(t, ';'), "B");
  EXPECT_EQ(GetSemiString(t, ';'), "");
  EXPECT_EQ(GetSemiString(t, ';'), "C");
  EXPECT_EQ(t, "");
  EXPECT_EQ(GetSemiString(t, ';'), "");
  EXPECT_EQ(GetSemiString(t, ';'), "");
  String u("x;");
  EXPECT_EQ(GetSemiString(u, ';'), "x");
  EXPECT_EQ(u, "");
}

}  // namespace
