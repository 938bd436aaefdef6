// The layout of MAINFONT.DAT, written by tools/vxfont and read by the kit.
//
//   0   4 bytes  "VXF1"
//   4   1 byte   glyph width in pixels (8)
//   5   1 byte   glyph height in rows (16)
//   6   1 byte   ascent: rows above the base line (12)
//   7   1 byte   0
//   8   word     glyph count (256: code page 437)
//   10  word     check sum of the glyph bytes (FontChecksum)
//   12  count * height bytes: one byte a row, leftmost pixel in bit 7
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::fontfile {

inline constexpr char kMagic[4] = {'V', 'X', 'F', '1'};
inline constexpr int kHeaderSize = 12;
inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kAscent = 12;
inline constexpr int kGlyphCount = 256;
inline constexpr int kFileSize = kHeaderSize + kGlyphCount * kGlyphHeight;  // 4108
static_assert(kFileSize <= 5070);

// A position-weighted sum, so that a shifted or truncated glyph table fails.
inline std::uint16_t FontChecksum(const std::uint8_t* glyphs, std::size_t n) {
  std::uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < n; ++i) {
    a = (a + glyphs[i]) % 251;
    b = (b + a) % 251;
  }
  return static_cast<std::uint16_t>((b << 8) | a);
}

}  // namespace platform::fontfile
