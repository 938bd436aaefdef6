/*
 * Checks the conversions between numbers and digit texts, and the operations on single bits of a
 * 32-bit Longint. Most tests walk a table of inputs with their expected results and print the
 * failing row. Two of them end with a round trip, number to text and back, so that the two
 * directions are held to each other and not just to the tables.
 */
#include "common/numbase.h"

#include <gtest/gtest.h>

#include <string>

using namespace numbase;

namespace {

TEST(Power2, TableHoldsEveryBit) {
  EXPECT_EQ(Power2[0], 1);
  EXPECT_EQ(Power2[10], 1024);
  EXPECT_EQ(Power2[30], 1073741824);
  // 2 to the power 31 does not fit a signed 32-bit number, so the last entry is the bare top bit,
  // which reads as INT32_MIN.
  EXPECT_EQ(Power2[31], INT32_MIN);
  EXPECT_EQ(TranslateString.size(), 36u);
  EXPECT_EQ(TranslateString[35], 'Z');
}

struct Str2DecCase {
  std::string digits;
  Longint base;
  Longint value;
  bool overflow;
};

// Digits accumulate modulo 2^32. 99999999999 is 23 * 4294967296 + 1215752191, so that remainder is
// the value and the flag reports the loss. "80000000" in base 16 fits 32 bits but not the positive
// range, which counts as overflow too.
TEST(Str2Dec, TableOfDigits) {
  const Str2DecCase cases[] = {
      {"00FF", 16, 255, false},
      {"ff", 16, 255, false},
      {"1-2", 10, 12, false},  // unknown characters are skipped
      {"  0 0 7", 8, 7, false},
      {"", 10, 0, false},
      {"000", 10, 0, false},
      {"Z", 16, 35, false},  // a digit beyond the base still counts
      {"11111111", 2, 255, false},
      {"zz", 36, 1295, false},
      {"7FFFFFFF", 16, 2147483647, false},
      {"80000000", 16, INT32_MIN, true},  // wraps and says so
      {"2147483647", 10, 2147483647, false},
      {"99999999999", 10, 1215752191, true},
  };
  for (const auto& c : cases) {
    // The flag starts as the opposite of what is expected, so a Str2Dec that left it unwritten
    // would fail in both directions.
    bool over = !c.overflow;
    EXPECT_EQ(Str2Dec(c.digits, c.base, &over), c.value) << c.digits << " base " << c.base;
    EXPECT_EQ(over, c.overflow) << c.digits;
  }
  EXPECT_EQ(Hex2Dec("ff"), 255);
}

// Zero gives an empty text, not "0", and so does a base outside 2..36. Negative numbers are
// written from their unsigned 32-bit pattern, without a sign.
TEST(Dec2Str, TableOfNumbers) {
  struct Case {
    Longint n, base;
    std::string text;
  };
  const Case cases[] = {
      {255, 2, "11111111"},
      {255, 16, "FF"},
      {0, 16, ""},
      {0, 2, ""},
      {35, 36, "Z"},
      {36, 36, "10"},
      {10, 10, "10"},
      {-1, 16, "FFFFFFFF"},  // the two's complement pattern
      {INT32_MIN, 2, "1" + std::string(31, '0')},
      {5, 1, ""},
      {5, 37, ""},
      {5, -2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Dec2Str(c.n, c.base), c.text) << c.n << " " << c.base;
  EXPECT_EQ(Dec2Hex(0), "");
  EXPECT_EQ(Dec2Hex(48879), "BEEF");
  for (Longint n : {1, 77, 65535, 2147483647})
    for (Longint b : {2, 7, 16, 36}) EXPECT_EQ(Str2Dec(Dec2Str(n, b), b), n) << n << " " << b;
}

TEST(Bits, SetClearFlipGet) {
  struct Case {
    Longint n, bit, set, clr, flip;
    bool get;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 1, false},
      {5, 2, 5, 1, 1, true},
      {5, 1, 7, 5, 7, false},
      {0, 31, INT32_MIN, 0, INT32_MIN, false},
      {-1, 31, -1, INT32_MAX, INT32_MAX, true},
      {6, 32, 6, 6, 6, false},  // outside 0..31: unchanged
      {6, -1, 6, 6, 6, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BitSet(c.n, c.bit), c.set) << c.n << " bit " << c.bit;
    EXPECT_EQ(BitClr(c.n, c.bit), c.clr) << c.n << " bit " << c.bit;
    EXPECT_EQ(BitFlip(c.n, c.bit), c.flip) << c.n << " bit " << c.bit;
    EXPECT_EQ(BitGet(c.n, c.bit), c.get) << c.n << " bit " << c.bit;
  }
}

TEST(Bits, BinaryTexts) {
  EXPECT_EQ(Bin2String(5), std::string(29, '0') + "101");
  EXPECT_EQ(Bin2String(-1), std::string(32, '1'));
  EXPECT_EQ(Bin2String(INT32_MIN), "1" + std::string(31, '0'));
  EXPECT_EQ(String2Bin("101"), 5);
  // Unlike in Str2Dec, an unknown character keeps its place here and counts as a zero bit: "1x1"
  // reads as 101, which is 5, not as 11.
  EXPECT_EQ(String2Bin("1x1"), 5);
  EXPECT_EQ(String2Bin(""), 0);
  EXPECT_EQ(String2Bin(std::string(32, '1')), -1);
  EXPECT_EQ(String2Bin("1" + std::string(32, '0')), 0);  // a 33rd character has no bit
  for (Longint n : {0, 5, -1, 123456789, INT32_MIN}) EXPECT_EQ(String2Bin(Bin2String(n)), n);
}

}  // namespace
