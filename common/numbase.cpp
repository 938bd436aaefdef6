/*
 * Converts between 32-bit numbers and digit texts, and changes or tests single bits. Digits are
 * looked up in TranslateString and bits in Power2; the single-bit routines check the bit number
 * first, since it is used as an index into that table of 32 entries.
 */
#include "common/numbase.h"

#include <cstdint>
#include <string>

namespace numbase {

Longint Str2Dec(std::string_view digits, Longint base, bool* overflow) {
  std::size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || digits[i] == '0')) ++i;
  Longint sum = 0;
  bool over = false;
  for (; i < digits.size(); ++i) {
    char c = digits[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::size_t d = TranslateString.find(c);
    if (d == std::string_view::npos) continue;
    // Worked out in 64 bits so that leaving the 32-bit range can be seen before the sum wraps.
    // "80000000" in base 16 reaches 2147483648 at its last digit, which sets the flag and stores
    // -2147483648.
    const std::int64_t exact = std::int64_t{sum} * base + static_cast<std::int64_t>(d);
    if (exact < INT32_MIN || exact > INT32_MAX) over = true;
    sum = static_cast<Longint>(static_cast<std::uint32_t>(exact));
  }
  if (overflow) *overflow = over;
  return sum;
}

String Dec2Str(Longint n, Longint base) {
  if (base < 2 || base > 36) return String();
  auto u = static_cast<std::uint32_t>(n);
  const auto b = static_cast<std::uint32_t>(base);
  std::string r;
  while (u != 0) {
    // Remainders arrive lowest digit first, so each goes in front.
    r.insert(r.begin(), TranslateString[u % b]);
    u /= b;
  }
  return String(r);
}

namespace {
bool BitInRange(Longint bit) {
  return bit >= 0 && bit <= 31;
}
}  // namespace

Longint BitSet(Longint n, Longint bit) {
  return BitInRange(bit) ? (n | Power2[bit]) : n;
}
Longint BitClr(Longint n, Longint bit) {
  return BitInRange(bit) ? (n & ~Power2[bit]) : n;
}
Longint BitFlip(Longint n, Longint bit) {
  return BitInRange(bit) ? (n ^ Power2[bit]) : n;
}
Boolean BitGet(Longint n, Longint bit) {
  return BitInRange(bit) && (n & Power2[bit]) != 0;
}

String Bin2String(Longint n) {
  std::string r(32, '0');
  // Bit 0 belongs at the right end, index 31.
  for (int i = 0; i < 32; ++i)
    if (n & Power2[i]) r[31 - i] = '1';
  return String(r);
}

Longint String2Bin(std::string_view s) {
  Longint n = 0;
  const std::size_t len = s.size();
  for (std::size_t k = 0; k < len && k < 32; ++k)
    if (s[len - 1 - k] == '1') n |= Power2[k];
  return n;
}

}  // namespace numbase
