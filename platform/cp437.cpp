#include "platform/cp437.h"

#include <array>
#include <string_view>

namespace platform::cp437 {

namespace {

// Bytes 1..31, 127 and 128..255 in the order the PC shows them.
constexpr std::string_view kLow = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::string_view kHigh =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Decodes a UTF-8 string of exactly N characters.
template <std::size_t N>
constexpr std::array<char32_t, N> Decode(std::string_view s) {
  std::array<char32_t, N> out{};
  std::size_t i = 0, n = 0;
  while (i < s.size() && n < N) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    char32_t u;
    int extra;
    if (b < 0x80) {
      u = b;
      extra = 0;
    } else if (b < 0xE0) {
      u = b & 0x1F;
      extra = 1;
    } else if (b < 0xF0) {
      u = b & 0x0F;
      extra = 2;
    } else {
      u = b & 0x07;
      extra = 3;
    }
    ++i;
    for (int k = 0; k < extra; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    out[n++] = u;
  }
  return out;
}

constexpr auto kLowTable = Decode<31>(kLow);
constexpr auto kHighTable = Decode<128>(kHigh);
static_assert(kHighTable[127] == 0xA0 && kHighTable[0] == 0xC7 && kLowTable[30] == 0x25BC);

}  // namespace

char32_t ToUnicode(unsigned char c) {
  if (c == 0) return U' ';
  if (c < 32) return kLowTable[c - 1];
  if (c == 127) return U'\u2302';
  if (c < 128) return c;
  return kHighTable[c - 128];
}

int FromUnicode(char32_t u) {
  if (u >= 32 && u < 127) return static_cast<int>(u);
  for (int c = 1; c < 256; ++c) {
    if (c >= 32 && c < 127) continue;
    if (ToUnicode(static_cast<unsigned char>(c)) == u) return c;
  }
  return -1;
}

}  // namespace platform::cp437
