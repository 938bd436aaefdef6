/*
 * Checks the basic types the rest builds on: length-prefixed strings of fixed capacity, 32-bit
 * arithmetic that wraps, and little-endian storage. The strings are examined through their raw
 * bytes as well as their text, because those bytes end up in files and have to be the same for the
 * same text.
 */
#include "common/types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>

// Characters count from 1, since byte 0 holds the length. at() gives code 0 for places outside the
// text, including 0, where it does not expose the length byte.
TEST(ShortString, AssignmentCutsAndKeepsPascalBytes) {
  Str8 s = "ABCDEFGHIJ";
  EXPECT_EQ(s.length(), 8);
  EXPECT_EQ(s.view(), "ABCDEFGH");
  EXPECT_EQ(s.bytes()[0], 8);
  EXPECT_EQ(s.at(1), 'A');
  EXPECT_EQ(s.at(0), '\0');
  EXPECT_EQ(s.at(9), '\0');
  Str12 t = s;
  EXPECT_EQ(t, "ABCDEFGH");
}

// Every way of making one leaves zeros past the length (the bytes files get),
// globals included; a length byte written past N through bytes() shows N.
Str12 globalText;
TEST(ShortString, NewTextsAreZeroFilledAndLengthByteCannotReachPast) {
  auto allZeroFrom = [](const auto& t, int from) {
    for (int i = from; i < t.kBytes; ++i)
      if (t.bytes()[i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(allZeroFrom(globalText, 0));
  EXPECT_TRUE(allZeroFrom(Str12(), 0));
  EXPECT_TRUE(allZeroFrom(Str12("AB"), 3));
  EXPECT_TRUE(allZeroFrom(Str12(std::string("ABC")), 4));
  EXPECT_TRUE(allZeroFrom(Str12(Str8("ABCD")), 5));
  EXPECT_TRUE(allZeroFrom(String("q"), 2));
  // Made over storage that held other bytes, at every size the program uses.
  auto overDirt = [&](auto blank, const char* text) {
    using T = decltype(blank);
    // The storage is filled with 0xA5 before each construction, so a byte the constructor skips
    // shows up as nonzero. Fresh memory could be zero by chance and hide that.
    alignas(T) unsigned char room[sizeof(T)];
    std::memset(room, 0xA5, sizeof room);
    const T* fresh = ::new (room) T();
    EXPECT_TRUE(allZeroFrom(*fresh, 0)) << sizeof(T);
    std::memset(room, 0xA5, sizeof room);
    const T* made = ::new (room) T(text);
    EXPECT_TRUE(allZeroFrom(*made, made->length() + 1)) << sizeof(T);
  };
  overDirt(String(), "text");
  overDirt(Str80(), "a");
  overDirt(Str45(), "");
  overDirt(Str30(), "abc");
  overDirt(Str20(), "abcdefghijklmnopqrstuvwxyz");
  overDirt(Str12(), "ab");
  overDirt(Str8(), "abcdefgh");
  Str8 d = "ABC";
  // The length byte claims 200 in a string with room for 8. Reading limits it to 8, so the text
  // becomes ABC and five zero codes, and copying it into a larger string takes those 8 and no
  // more.
  d.bytes()[0] = 200;
  EXPECT_EQ(d.view(), std::string_view("ABC\0\0\0\0\0", 8));
  Str12 e = d;
  EXPECT_EQ(e.length(), 8);
}

TEST(ShortString, ConcatenationKeepsAtMost255) {
  String a(std::string(200, 'x'));
  String b(std::string(100, 'y'));
  String c = a + b;
  EXPECT_EQ(c.length(), 255);
  // 200 x are followed by the first 55 y, and the other 45 are dropped.
  EXPECT_EQ(c.at(255), 'y');
  Str8 d = "AB";
  d += "CDEFGHIJ";
  EXPECT_EQ(d, "ABCDEFGH");
}

TEST(ShortString, ComparesByteWiseWithPrefixFirst) {
  EXPECT_LT(String("A"), String("AB"));
  EXPECT_LT(String("AB"), String("B"));
  EXPECT_LT(String("Z"), String("a"));
  EXPECT_LT(String("a"), String("\xE9"));  // bytes compare unsigned
}

// Division cuts toward zero, so -7 / 2 is -3 with remainder -1. Dividing by zero gives 0, and
// INT32_MIN / -1 wraps to itself; the plain operators are undefined for both.
TEST(Wrap, ArithmeticIsDefinedEverywhere) {
  EXPECT_EQ(wrap::Add(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(wrap::Sub(INT32_MIN, 1), INT32_MAX);
  EXPECT_EQ(wrap::Mul(65536, 65536), 0);
  EXPECT_EQ(wrap::Neg(INT32_MIN), INT32_MIN);
  EXPECT_EQ(wrap::Div(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(wrap::Div(-7, 2), -3);
  EXPECT_EQ(wrap::Mod(-7, 2), -1);
  EXPECT_EQ(wrap::Div(7, 0), 0);
  EXPECT_EQ(wrap::Mod(7, 0), 0);
  EXPECT_EQ(wrap::Mod(INT32_MIN, -1), 0);
}

TEST(LittleEndian, RoundTrips) {
  Byte b[4];
  PutLE32(b, -2);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[3], 0xFF);
  EXPECT_EQ(GetLE32(b), -2);
  PutLE16(b, 0x1234);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(GetLE16(b), 0x1234);
}
