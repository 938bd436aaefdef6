// The start-up palette, shared by the kit (written when graphics start) and
// by vxassets (the main screen picture is drawn with exactly these colours).
//
//   0..15    the sixteen standard colours
//   16..31   a grey ramp: entry 16 + k is k * 4096 in every component
//   32..127  the main screen picture's colours (ramps below)
//   128..255 half-bright copies: entry 128 + j is entry j halved
#pragma once

#include <array>
#include <cstdint>

namespace platform::palette {

struct Rgb16 {
  std::uint16_t r, g, b;  // 0..65535
};

// The ramps of the picture colours at 32..127: `count` entries from one
// 8-bit colour to another.
struct Ramp {
  int count;
  std::uint8_t r0, g0, b0, r1, g1, b1;
};
inline constexpr std::array<Ramp, 7> kPictureRamps = {{
    {24, 4, 10, 40, 150, 196, 236},   // 32..55   night navy to sky blue
    {16, 28, 34, 44, 196, 206, 218},  // 56..71   blue steel
    {16, 56, 36, 6, 252, 226, 138},   // 72..87   old gold to pale gold
    {16, 30, 18, 12, 214, 168, 118},  // 88..103  bronze and leather
    {8, 6, 38, 44, 104, 184, 180},    // 104..111 teal
    {8, 44, 8, 16, 196, 72, 64},      // 112..119 burgundy to brick
    {8, 36, 36, 40, 244, 244, 236},   // 120..127 warm neutral greys
}};

constexpr std::uint16_t Wide(int v8) {
  return static_cast<std::uint16_t>(v8 * 257);
}

constexpr std::array<Rgb16, 256> MakeStartupPalette() {
  std::array<Rgb16, 256> p{};
  constexpr std::uint8_t kStd[16][3] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) p[i] = {Wide(kStd[i][0]), Wide(kStd[i][1]), Wide(kStd[i][2])};
  for (int k = 0; k < 16; ++k) {
    const auto v = static_cast<std::uint16_t>(k * 4096);
    p[16 + k] = {v, v, v};
  }
  int at = 32;
  for (const Ramp& ramp : kPictureRamps) {
    for (int i = 0; i < ramp.count; ++i) {
      const int d = ramp.count - 1;
      auto mix = [&](int a, int b) { return Wide((a * (d - i) + b * i + d / 2) / d); };
      p[at++] = {mix(ramp.r0, ramp.r1), mix(ramp.g0, ramp.g1), mix(ramp.b0, ramp.b1)};
    }
  }
  for (int j = 0; j < 128; ++j) {
    p[128 + j] = {static_cast<std::uint16_t>(p[j].r >> 1), static_cast<std::uint16_t>(p[j].g >> 1),
                  static_cast<std::uint16_t>(p[j].b >> 1)};
  }
  return p;
}

inline constexpr std::array<Rgb16, 256> kStartupPalette = MakeStartupPalette();

// The first and the last entry of the picture colours.
inline constexpr int kPictureFirst = 32;
inline constexpr int kPictureLast = 127;

}  // namespace platform::palette
