// Number bases and bits: conversion between numbers and digit texts in
// bases 2..36, and the bit routines behind the script's bit commands.
#pragma once

#include <array>
#include <string_view>

#include "common/types.h"

namespace numbase {

// Digit alphabet: a digit's value is its index in this text.
inline constexpr std::string_view TranslateString = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Power2[i] = 2 to the power i; entry 31 is the sign bit.
inline constexpr std::array<Longint, 32> Power2 = [] {
  std::array<Longint, 32> t{};
  for (int i = 0; i < 32; ++i) t[i] = static_cast<Longint>(std::uint32_t{1} << i);
  return t;
}();

// Digits to a number: leading spaces and '0's are dropped, then every
// letter or digit (either case) adds its value (0..35, not checked against
// the base) and every other character is skipped. Arithmetic wraps; when
// `overflow` is given it is set to whether the value left the 32-bit range.
Longint Str2Dec(std::string_view digits, Longint base, bool* overflow = nullptr);

// A number to digits without leading zeros; 0 gives the empty text. A
// negative number is written as its 32-bit two's complement pattern (so in
// base 16 -1 is FFFFFFFF). A base outside 2..36 gives the empty text.
String Dec2Str(Longint n, Longint base);

inline Longint Hex2Dec(std::string_view s) {
  return Str2Dec(s, 16);
}
inline String Dec2Hex(Longint n) {
  return Dec2Str(n, 16);
}

// Bit routines over bit 0..31. A bit number outside that range leaves the
// number unchanged (BitGet answers false); the commands report such calls.
Longint BitSet(Longint n, Longint bit);
Longint BitClr(Longint n, Longint bit);
Longint BitFlip(Longint n, Longint bit);
Boolean BitGet(Longint n, Longint bit);

// 32 characters '0'/'1', the most significant bit first.
String Bin2String(Longint n);
// The last character is bit 0; each '1' sets its bit, any other character
// leaves it clear. Characters before the last 32 have no bit to set.
Longint String2Bin(std::string_view s);

}  // namespace numbase
