// The logo with its flying caption, the title and the credits.
#include "tools/vxassets/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/vxassets/lettering.h"
#include "tools/vxassets/paint.h"

namespace vxassets {

// ---- Logo and title ----------------------------------------------------------------

namespace {

// The logo's own colours at 128..255. The caption's colours sit on the
// entries whose pixels become particles; everything else uses the others,
// so the background never flies.
struct LogoColours {
  Palette8 pal{};
  std::vector<int> plain;    // background, name and emblem
  std::vector<int> caption;  // plain and the particle entries
};

const LogoColours& LogoPalette() {
  static const LogoColours lc = [] {
    LogoColours r;
    r.pal = Startup();
    std::vector<int> flying, other;
    for (int i = 128; i <= 255; ++i) (IsParticleColour(i) ? flying : other).push_back(i);
    // Caption: deep teal to ice white.
    for (std::size_t k = 0; k < flying.size(); ++k) {
      const float t = float(k) / float(flying.size() - 1);
      SetPalColour(r.pal, flying[k], Mix({20, 70, 90}, {236, 252, 255}, t));
    }
    // Background 40 entries, gold 36, steel 22 (98 in all).
    for (std::size_t k = 0; k < other.size(); ++k) {
      Rgb col;
      if (k < 40) {
        const float t = float(k) / 39;
        col = t < 0.5f ? Mix({0, 0, 4}, {10, 14, 48}, t * 2)
                       : Mix({10, 14, 48}, {44, 40, 110}, t * 2 - 1);
      } else if (k < 76) {
        const float t = float(k - 40) / 35;
        col = t < 0.6f ? Mix({44, 24, 4}, {236, 180, 60}, t / 0.6f)
                       : Mix({236, 180, 60}, {255, 246, 206}, (t - 0.6f) / 0.4f);
      } else {
        col = Mix({30, 34, 70}, {206, 214, 255}, float(k - 76) / 21);
      }
      SetPalColour(r.pal, other[k], col);
    }
    r.plain = other;
    r.plain.push_back(0);
    r.caption = r.plain;
    r.caption.insert(r.caption.end(), flying.begin(), flying.end());
    return r;
  }();
  return lc;
}

// The dark backdrop of the logo and the title: indigo light in the middle
// sinking to black at the edges.
void Backdrop(Canvas& c, float cx, float cy) {
  for (int y = 0; y < c.height(); ++y) {
    for (int x = 0; x < c.width(); ++x) {
      const float dx = (x - cx) / 380.0f, dy = (y - cy) / 300.0f;
      const float g = std::exp(-(dx * dx + dy * dy) * 2.0f);
      c.at(x, y) = Mix({0, 0, 4}, {36, 34, 96}, g);
      c.dither(x, y) = 1.2f;
    }
  }
}

const Rgb kGold{240, 188, 70}, kGoldLight{255, 246, 206}, kGoldDark{70, 40, 8};

}  // namespace

LogoPair Logo() {
  const LogoColours& lc = LogoPalette();
  Canvas c(640, 480);
  Backdrop(c, 320, 220);
  GoldShape(c, Emblem(320, 112, 70), kGold, kGoldLight, kGoldDark, 5, 5, 240, 30, 400, 190);
  const TextStyle name{84, 17, 0.16f};
  GoldShape(c, CentredText("VORLIX", 320, 318, name), kGold, kGoldLight, kGoldDark, 7, 6, 60, 226,
            580, 324);
  Rule(c, 150, 490, 352, {206, 214, 255});
  LogoPair out;
  out.logo = Finish(c, lc.pal, lc.plain);

  // The caption, drawn on a copy; its pixels may take the flying colours.
  const TextStyle cap{20, 3.4f, 0.16f};
  const float cx = kCaptionX + kCaptionW / 2.0f, base = kCaptionY + 31;
  const Shape text = CentredText("A GAME FRONT END", cx, base, cap);
  Canvas withCaption = c;
  withCaption.Paint(Grow(text, 2.0f), {16, 40, 70}, kCaptionX, kCaptionY, kCaptionX + kCaptionW - 1,
                    kCaptionY + kCaptionH - 1);
  withCaption.Emboss(text, {150, 232, 250}, {246, 255, 255}, {30, 90, 120}, 1.4f, kCaptionX,
                     kCaptionY, kCaptionX + kCaptionW - 1, kCaptionY + kCaptionH - 1);
  const std::vector<std::uint8_t> all =
      Quantise(withCaption, lc.pal, [&](int x, int y) -> const std::vector<int>& {
        const bool inCaption = x >= kCaptionX && x < kCaptionX + kCaptionW && y >= kCaptionY &&
                               y < kCaptionY + kCaptionH;
        return inCaption && text(x + 0.5f, y + 0.5f).d < 2.5f ? lc.caption : lc.plain;
      });
  out.caption.width = kCaptionW;
  out.caption.height = kCaptionH;
  out.caption.palette = lc.pal;
  for (int y = 0; y < kCaptionH; ++y) {
    for (int x = 0; x < kCaptionW; ++x) {
      const int sx = kCaptionX + x, sy = kCaptionY + y;
      const bool touched = text(sx + 0.5f, sy + 0.5f).d < 2.5f;
      out.caption.pixels.push_back(touched
                                       ? all[static_cast<std::size_t>(sy) * 640 + sx]
                                       : out.logo.pixels[static_cast<std::size_t>(sy) * 640 + sx]);
    }
  }
  return out;
}

Picture TitleScreen() {
  const LogoColours& lc = LogoPalette();
  Canvas c(640, 480);
  Backdrop(c, 320, 240);
  // A framed plaque.
  const Shape plaque = Subtract(Box(90, 90, 550, 390, 18), Box(100, 100, 540, 380, 12));
  GoldShape(c, plaque, kGold, kGoldLight, kGoldDark, 4, 4, 80, 80, 560, 400);
  GoldShape(c, Emblem(320, 170, 44), kGold, kGoldLight, kGoldDark, 4, 4, 270, 120, 370, 220);
  const TextStyle name{64, 13, 0.16f};
  GoldShape(c, CentredText("VORLIX", 320, 300, name), kGold, kGoldLight, kGoldDark, 5, 5, 110, 230,
            530, 306);
  const TextStyle sub{14, 2.2f, 0.4f};
  const Rgb steel{206, 214, 255};
  c.Paint(CentredText("YOUR DOS GAME LIBRARY", 320, 336, sub), steel, 110, 318, 530, 340);
  c.Paint(CentredText("VERSION 2.00", 320, 362, sub), kGold, 110, 344, 530, 366);
  return Finish(c, lc.pal, lc.plain);
}

// ---- Credits -------------------------------------------------------------------------

namespace {

// 32..63 a closed loop of hues (so cycling never jumps), 64..95 gold,
// 96..127 night blue, 128..255 the half-bright copies.
Palette8 CreditsPalette() {
  Palette8 p = Startup();
  for (int k = 0; k < 32; ++k) {
    const float a = float(k) / 32 * 2 * kPi;
    const Rgb c{150 + 90 * std::cos(a), 150 + 90 * std::cos(a - 2.094f),
                150 + 90 * std::cos(a + 2.094f)};
    SetPalColour(p, kCycleFirst + k, c);
  }
  PalRamp(p, 64, 20, {50, 28, 4}, {240, 188, 70});
  PalRamp(p, 84, 12, {244, 194, 84}, {255, 248, 220});
  PalRamp(p, 96, 20, {0, 2, 10}, {40, 52, 110});
  PalRamp(p, 116, 12, {60, 74, 130}, {226, 232, 255});
  for (int j = 0; j < 128; ++j) {
    SetPalColour(p, 128 + j, Scale(PalColour(p, j), 0.5f));
  }
  return p;
}

}  // namespace

Picture Credits() {
  const Palette8 pal = CreditsPalette();
  Canvas c(640, 480);
  c.VGradient(0, 0, 639, 479, {4, 6, 26}, {20, 26, 70});
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) c.dither(x, y) = 1.5f;

  const Rgb silver{210, 218, 255};
  GoldShape(c, Emblem(320, 62, 30), kGold, kGoldLight, kGoldDark, 3, 3, 280, 26, 360, 100);
  GoldShape(c, CentredText("VORLIX 2.00", 320, 150, {40, 8, 0.16f}), kGold, kGoldLight, kGoldDark,
            3.5f, 4, 120, 104, 520, 156);
  c.Paint(CentredText("A FRONT END FOR DOS GAMES", 320, 182, {12, 1.9f, 0.4f}), silver, 100, 166,
          540, 186);
  const struct {
    const char* head;
    const char* line;
  } rows[] = {{"DESIGN AND PROGRAMMING", "THE VORLIX TEAM"},
              {"PICTURES AND LETTERING", "DRAWN BY OUR OWN CODE"},
              {"SCREEN FONT", "MADE FROM DEBIAN CONSOLE FONTS"},
              {"GAMES START IN", "DOSBOX"}};
  float y = 236;
  for (const auto& r : rows) {
    c.Paint(CentredText(r.head, 320, y, {11, 1.8f, 0.45f}), kGold, 60, int(y) - 14, 580,
            int(y) + 3);
    c.Paint(Offset(CentredText(r.line, 320, y + 24, {15, 2.4f, 0.3f}), 1.5f, 1.5f), {0, 2, 10}, 60,
            int(y) + 6, 580, int(y) + 28);
    c.Paint(CentredText(r.line, 320, y + 24, {15, 2.4f, 0.3f}), silver, 60, int(y) + 6, 580,
            int(y) + 28);
    y += 56;
  }
  c.Paint(CentredText("PRESS ANY KEY", 320, 458, {9, 1.5f, 0.5f}), {110, 124, 190}, 200, 446, 440,
          461);

  std::vector<int> allowed = {0, 15};
  for (int i = 16; i <= 31; ++i) allowed.push_back(i);
  for (int i = 64; i <= 127; ++i) allowed.push_back(i);
  Picture p = Finish(c, pal, allowed);

  // The cycling colours go on exactly these pixels: a band around the
  // screen, and a ribbon under the heading, in runs along their length so
  // the colours flow when the palette turns.
  auto put = [&](int x, int y, int run) {
    p.pixels[static_cast<std::size_t>(y) * 640 + x] =
        static_cast<std::uint8_t>(kCycleFirst + run % 32);
  };
  const int b0 = 10, b1 = 15;  // the band's outer and inner inset
  for (int k = b0; k <= b1; ++k) {
    for (int x = k; x <= 639 - k; ++x) {
      put(x, k, x / 6);
      put(639 - x, 479 - k, (x + 620) / 6);
    }
    for (int yy = k; yy <= 479 - k; ++yy) {
      put(639 - k, yy, (yy + 630) / 6);
      put(k, 479 - yy, (yy + 1100) / 6);
    }
  }
  for (int yy = 198; yy <= 200; ++yy)
    for (int x = 170; x <= 469; ++x) put(x, yy, x / 5);
  return p;
}

}  // namespace vxassets
