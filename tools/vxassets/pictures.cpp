#include "tools/vxassets/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/vxassets/lettering.h"

namespace vxassets {

namespace {

constexpr float kPi = 3.14159265f;

const Palette8& Startup() {
  static const Palette8 p = StartupPalette8();
  return p;
}

// A colour of the start-up palette.
Rgb S(int i) {
  return PalColour(Startup(), i);
}

// What the main screen and everything drawn over it may use: black, white,
// the grey ramp and the picture colours. The fifteen bright standard
// colours are left out so that no in-between shade lands on them.
const std::vector<int>& MainColours() {
  static const std::vector<int> v = [] {
    std::vector<int> r = {0, 15};
    for (int i = 16; i <= 127; ++i) r.push_back(i);
    return r;
  }();
  return v;
}

// What the button icons and the slider may use: the same, less 32..47,
// which a definition's background picture takes over while its pages (and
// the field arrows, help buttons and dialog slider on them) are shown.
const std::vector<int>& PageSafeColours() {
  static const std::vector<int> v = [] {
    std::vector<int> r = {0, 15};
    for (int i = 16; i <= 31; ++i) r.push_back(i);
    for (int i = 48; i <= 127; ++i) r.push_back(i);
    return r;
  }();
  return v;
}

Picture Finish(const Canvas& c, const Palette8& pal, const std::vector<int>& allowed) {
  Picture p;
  p.width = c.width();
  p.height = c.height();
  p.pixels = Quantise(c, pal, allowed);
  p.palette = pal;
  return p;
}

// A four-pointed star inside a ring: the program's emblem.
Shape Emblem(float cx, float cy, float r) {
  std::vector<std::array<float, 2>> star;
  for (int k = 0; k < 8; ++k) {
    const float a = float(k) * kPi / 4 - kPi / 2;
    const float rad = (k % 2 == 0) ? r : r * 0.28f;
    star.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
  }
  const Shape ring = Subtract(Circle(cx, cy, r * 0.72f), Circle(cx, cy, r * 0.58f));
  return Union(Polygon(std::move(star)), ring);
}

// Gold lettering with a soft shadow, lit from the top left.
void GoldShape(Canvas& c, const Shape& s, const Rgb& face, const Rgb& light, const Rgb& dark,
               float bevel, float shadow, int x0, int y0, int x1, int y1) {
  c.DropShadow(s, shadow, shadow, shadow * 0.8f, 0.55f, x0, y0, x1 + int(shadow) + 4,
               y1 + int(shadow) + 4);
  c.Emboss(s, face, light, dark, bevel, x0, y0, x1, y1);
}

// A rule that fades out at both ends.
void Rule(Canvas& c, float x0, float x1, float y, const Rgb& col) {
  const Shape line = Box(x0, y - 0.6f, x1, y + 0.6f, 0.6f);
  c.Paint(
      line,
      [&](int x, int, const Dist&) {
        const float t = (float(x) - x0) / (x1 - x0);
        const float fade = std::min(1.0f, std::min(t, 1 - t) * 6);
        return Mix(c.at(x, int(y)), col, std::max(0.0f, fade));
      },
      int(x0), int(y) - 2, int(x1) + 1, int(y) + 2);
}

}  // namespace

// ---- The main screen ----------------------------------------------------------

Picture MainScreen() {
  Canvas c(640, 480);
  c.VGradient(0, 0, 639, 479, S(36), S(40));
  // A soft glow behind the name.
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 640; ++x) {
      const float dx = (x - 320) / 300.0f, dy = (y - 62) / 70.0f;
      const float g = std::exp(-(dx * dx + dy * dy) * 2.2f);
      c.at(x, y) = Mix(c.at(x, y), S(45), g * 0.8f);
    }
  }
  c.Bevel(0, 0, 639, 479, 5, S(69), S(57));
  const Rgb goldFace = S(82), goldLight = S(87), goldDark = S(74);
  // Hairline inside the frame.
  for (int x = 8; x <= 631; ++x) {
    c.at(x, 8) = Mix(c.at(x, 8), S(78), 0.7f);
    c.at(x, 471) = Mix(c.at(x, 471), S(78), 0.7f);
  }
  for (int y = 8; y <= 471; ++y) {
    c.at(8, y) = Mix(c.at(8, y), S(78), 0.7f);
    c.at(631, y) = Mix(c.at(631, y), S(78), 0.7f);
  }

  const TextStyle name{62, 13, 0.16f};
  const Shape word = CentredText("VORLIX", 320, 90, name);
  GoldShape(c, word, goldFace, goldLight, goldDark, 5.5f, 4, 100, 20, 540, 95);
  for (float cx : {78.0f, 562.0f}) {
    GoldShape(c, Emblem(cx, 58, 34), goldFace, goldLight, goldDark, 3.5f, 3, int(cx) - 40, 18,
              int(cx) + 40, 98);
  }
  const TextStyle tag{10, 1.7f, 0.45f};
  const char* tagline = "THE GAME LIBRARY";
  const float tw = TextWidth(tagline, tag);
  c.Paint(Offset(CentredText(tagline, 320, 111, tag), 1, 1), S(33), 150, 96, 490, 116);
  c.Paint(CentredText(tagline, 320, 111, tag), S(69), 150, 96, 490, 116);
  Rule(c, 120, 320 - tw / 2 - 14, 106, S(80));
  Rule(c, 320 + tw / 2 + 14, 520, 106, S(80));

  // The recessed panel that holds the list window and the slider column.
  c.FillRect(24, 122, 615, 418, S(34));
  c.Bevel(24, 122, 615, 418, 3, S(66), S(32), true);
  return Finish(c, Startup(), MainColours());
}

// ---- Icons ----------------------------------------------------------------------

namespace {

// The small floppy disk of the list icons, its top-left corner at (x, y),
// `s` pixels square.
void Floppy(Canvas& c, float x, float y, float s) {
  const float k = s / 14;
  const Shape body =
      Subtract(Box(x, y, x + s, y + s, 1.2f * k),
               Polygon({{x + s - 3 * k, y - 1}, {x + s + 1, y - 1}, {x + s + 1, y + 3 * k}}));
  c.Emboss(body, S(58), S(66), S(32), 1.2f);
  c.Paint(Box(x + 3.5f * k, y, x + s - 4.5f * k, y + 4.5f * k, 0.5f), S(125));
  c.Paint(Box(x + s - 7 * k, y + 0.8f * k, x + s - 5.5f * k, y + 3.6f * k), S(58));
  c.Paint(Box(x + 2.5f * k, y + 7.5f * k, x + s - 2.5f * k, y + s - 0.5f * k, 0.5f), S(127));
  c.Paint(Box(x + 4 * k, y + 9.5f * k, x + s - 4 * k, y + 10.3f * k), S(60));
}

// A compact disc centred at (cx, cy).
void Disc(Canvas& c, float cx, float cy, float r) {
  const Shape disc = Subtract(Circle(cx, cy, r), Circle(cx, cy, r * 0.22f));
  c.Paint(disc, [&](int x, int y, const Dist& d) {
    // A sheen that turns with the angle, as light on the tracks does.
    const float a = std::atan2(y + 0.5f - cy, x + 0.5f - cx);
    const float sheen = 0.5f + 0.5f * std::cos(2 * a + 0.8f);
    Rgb base = Mix(S(124), S(127), sheen);
    if (std::sin(2 * a) > 0.55f) base = Mix(base, S(108), 0.35f);
    if (std::sin(2 * a) < -0.75f) base = Mix(base, S(84), 0.35f);
    return d.d > -1.0f ? S(60) : base;
  });
  c.Paint(Subtract(Circle(cx, cy, r * 0.42f), Circle(cx, cy, r * 0.22f)), S(122));
}

Canvas IconPlate() {
  Canvas c(kListIconSize, kListIconSize);
  c.VGradient(0, 0, kListIconSize - 1, kListIconSize - 1, S(38), S(44));
  for (int y = 0; y < kListIconSize; ++y)
    for (int x = 0; x < kListIconSize; ++x) c.dither(x, y) = 0;
  c.Bevel(0, 0, kListIconSize - 1, kListIconSize - 1, 1, S(50), S(32));
  return c;
}

}  // namespace

Picture MakeListIcon(ListIcon kind) {
  Canvas c = IconPlate();
  switch (kind) {
    case ListIcon::Disk:
      Floppy(c, 4, 4, 14);
      break;
    case ListIcon::Cd:
      Disc(c, 11, 11, 8);
      break;
    case ListIcon::DiskCd:
      Floppy(c, 2.5f, 2.5f, 11);
      Disc(c, 14, 14, 6.2f);
      break;
    case ListIcon::User: {
      // A person: head and shoulders.
      const Shape head = Circle(11, 7.5f, 3.6f);
      const Shape body = Subtract(Box(4.5f, 12, 17.5f, 24, 5.5f), Box(0, 19, 22, 24));
      c.Emboss(Union(head, body), S(82), S(87), S(74), 1.4f);
      break;
    }
  }
  return Finish(c, Startup(), MainColours());
}

Picture MakeButtonIcon(ButtonIcon kind) {
  // Drawn on the button face (grey 24), so the icon's edges vanish into it.
  Canvas c(kButtonIconW, kButtonIconH, S(24));
  const float cx = 14.5f, cy = 15;
  const Rgb face = S(50), light = S(55), dark = S(58);
  auto arrow = [&](float ax, float ay) {
    // A broad arrow head pointing along (ax, ay).
    const float px = -ay, py = ax;
    const float tip = 9, back = 6, half = 9;
    std::vector<std::array<float, 2>> pts = {
        {cx + ax * tip, cy + ay * tip},
        {cx - ax * back + px * half, cy - ay * back + py * half},
        {cx - ax * (back - 3.5f), cy - ay * (back - 3.5f)},
        {cx - ax * back - px * half, cy - ay * back - py * half}};
    const Shape s = Polygon(std::move(pts));
    c.DropShadow(s, 1.5f, 1.5f, 1.2f, 0.35f);
    c.Emboss(s, face, light, dark, 2.2f);
  };
  switch (kind) {
    case ButtonIcon::Up:
      arrow(0, -1);
      break;
    case ButtonIcon::Down:
      arrow(0, 1);
      break;
    case ButtonIcon::Left:
      arrow(-1, 0);
      break;
    case ButtonIcon::Right:
      arrow(1, 0);
      break;
    case ButtonIcon::Help: {
      const Shape disc = Circle(cx, cy, 11);
      c.DropShadow(disc, 1.5f, 1.5f, 1.2f, 0.35f);
      c.Emboss(disc, face, light, dark, 2.2f);
      const TextStyle q{13, 2.6f, 0};
      c.Paint(CentredText("?", cx + 0.3f, cy + 6.5f, q), S(127));
      break;
    }
  }
  return Finish(c, Startup(), PageSafeColours());
}

Picture SliderTrack() {
  Canvas c(kTrackW, kTrackH, S(24));
  c.Bevel(0, 0, kTrackW - 1, kTrackH - 1, 4, S(26), S(19));
  for (int x = 0; x < kTrackW; ++x) c.at(x, 0) = c.at(x, kTrackH - 1) = S(16);
  for (int y = 0; y < kTrackH; ++y) c.at(0, y) = c.at(kTrackW - 1, y) = S(16);
  // The groove the thumb runs in: exactly the thumb's width, 132 pixels
  // longer than it.
  const int gx0 = 5, gy0 = 5, gx1 = gx0 + kThumbSize - 1, gy1 = gy0 + kThumbSize + kThumbTravel - 1;
  c.FillRect(gx0, gy0, gx1, gy1, S(59));
  c.Bevel(gx0, gy0, gx1, gy1, 2, S(26), S(18), true);
  c.FillRect(18, gy0 + 6, 19, gy1 - 6, S(57));
  c.FillRect(20, gy0 + 6, 20, gy1 - 6, S(62));
  return Finish(c, Startup(), PageSafeColours());
}

Picture SliderThumb() {
  Canvas c(kThumbSize, kThumbSize);
  c.VGradient(0, 0, kThumbSize - 1, kThumbSize - 1, S(83), S(78));
  for (int y = 0; y < kThumbSize; ++y)
    for (int x = 0; x < kThumbSize; ++x) c.dither(x, y) = 0;
  c.Bevel(0, 0, kThumbSize - 1, kThumbSize - 1, 3, S(87), S(74));
  for (int x = 0; x < kThumbSize; ++x) c.at(x, kThumbSize - 1) = S(90);
  for (int y = 0; y < kThumbSize; ++y) c.at(kThumbSize - 1, y) = S(90);
  // Three grip grooves across the middle.
  for (int g = 0; g < 3; ++g) {
    const int y = 9 + g * 4;
    for (int x = 7; x <= 20; ++x) {
      c.at(x, y) = S(75);
      c.at(x, y + 1) = S(86);
    }
  }
  return Finish(c, Startup(), PageSafeColours());
}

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

// ---- Backgrounds ------------------------------------------------------------------------

namespace {

Background16 From16(const Canvas& c, const Palette8& pal) {
  Background16 b;
  b.width = c.width();
  b.height = c.height();
  b.palette = pal;
  b.pixels = Quantise(c, pal, IndexRange(0, 15));
  return b;
}

// A repeatable small hash for texture.
unsigned Hash(unsigned x, unsigned y) {
  unsigned h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

}  // namespace

Background16 DuskPicture() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {8, 12, 44}, {196, 110, 96});  // sky, night to dusk
  SetPalColour(pal, 8, {96, 70, 110});              // far hills
  SetPalColour(pal, 9, {70, 52, 92});
  SetPalColour(pal, 10, {50, 38, 72});
  SetPalColour(pal, 11, {30, 24, 48});  // near hills
  SetPalColour(pal, 12, {20, 16, 34});
  SetPalColour(pal, 13, {10, 8, 20});
  SetPalColour(pal, 14, {230, 230, 210});  // stars
  SetPalColour(pal, 15, {250, 236, 190});  // moon
  Canvas c(640, 480);
  c.VGradient(0, 0, 639, 359, PalColour(pal, 0), PalColour(pal, 7));
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) c.dither(x, y) = 2.4f;
  for (int i = 0; i < 90; ++i) {
    const int x = int(Hash(i, 1) % 640), y = int(Hash(i, 2) % 220);
    c.at(x, y) = PalColour(pal, 14);
    c.dither(x, y) = 0;
  }
  c.Paint(Circle(500, 86, 24), PalColour(pal, 15));
  auto hills = [&](float base, float amp, float f, float phase, const Rgb& top, const Rgb& bottom) {
    for (int x = 0; x < 640; ++x) {
      const float h = base - amp * (0.6f * std::sin(x * f + phase) +
                                    0.4f * std::sin(x * f * 2.7f + phase * 1.9f));
      for (int y = std::max(0, int(h)); y < 480; ++y) {
        const Rgb col = Mix(top, bottom, std::min(1.0f, (y - h) / 120));
        const float cov = std::min(1.0f, y + 1 - h);
        c.at(x, y) = Mix(c.at(x, y), col, std::max(0.0f, cov));
        c.dither(x, y) = cov < 1 ? 0 : 1.6f;
      }
    }
  };
  hills(330, 26, 0.011f, 0.7f, PalColour(pal, 8), PalColour(pal, 10));
  hills(410, 34, 0.007f, 2.1f, PalColour(pal, 11), PalColour(pal, 13));
  return From16(c, pal);
}

Background16 WeaveTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {70, 44, 20}, {220, 176, 112});  // strands across
  PalRamp(pal, 8, 8, {54, 34, 16}, {190, 146, 88});   // strands down
  Background16 b;
  b.width = 64;
  b.height = 48;
  b.palette = pal;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int cx = x / 16, cy = y / 12;
      const bool across = (cx + cy) % 2 == 0;
      const int u = x % 16, v = y % 12;
      // Each strand is 4 pixels thick, brightest along its middle, and
      // darker where it dips under the crossing strands.
      const float along = across ? float(u) / 15 : float(v) / 11;
      const float t = float(across ? v % 4 : u % 4);
      const float profile =
          std::sin((t + 0.5f) / 4 * kPi) * (0.75f + 0.25f * std::sin(along * kPi));
      const int level = std::clamp(int(profile * 7.99f), 0, 7);
      b.pixels.push_back(static_cast<std::uint8_t>(across ? level : 8 + level));
    }
  }
  return b;
}

Background16 StoneTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 12, {62, 68, 84}, {150, 158, 172});  // stone
  PalRamp(pal, 12, 4, {16, 18, 24}, {52, 56, 64});     // mortar
  Background16 b;
  b.width = 65;
  b.height = 49;
  b.palette = pal;
  for (int y = 0; y < 49; ++y) {
    for (int x = 0; x < 65; ++x) {
      const int px = x % 64, py = y % 48;
      const int row = py / 12, shift = row % 2 == 1 ? 16 : 0;
      const int bx = (px + shift) % 32, by = py % 12, brick = ((px + shift) / 32) % 2;
      int v;
      if (bx < 2 || by < 2) {
        v = 12 + int(Hash(unsigned(px), unsigned(py)) % 3);
      } else {
        const int tone = 3 + int(Hash(unsigned(brick), unsigned(row)) % 4);  // each brick its own
        if (by < 4 || bx < 4) {
          v = tone + 4;  // edges facing the light
        } else if (by > 9 || bx > 29) {
          v = tone - 2;
        } else {
          v = tone + int(Hash(unsigned(px) * 7, unsigned(py) * 3) % 3 == 0);
        }
      }
      b.pixels.push_back(static_cast<std::uint8_t>(std::clamp(v, 0, 15)));
    }
  }
  return b;
}

Background16 DiamondTile() {
  Palette8 pal{};
  PalRamp(pal, 0, 8, {24, 36, 84}, {84, 110, 176});  // blue diamonds
  PalRamp(pal, 8, 8, {20, 44, 70}, {70, 116, 150});  // sea blue between them
  Background16 b;
  b.width = 41;
  b.height = 41;
  b.palette = pal;
  for (int y = 0; y < 41; ++y) {
    for (int x = 0; x < 41; ++x) {
      const int u = x % 40 - 20, v = y % 40 - 20;
      const bool inner = std::abs(u) + std::abs(v) < 20;
      // The facet a pixel lies on decides its light: facets facing the top
      // left are brightest.
      int au = inner ? u : (u < 0 ? u + 20 : u - 20), av = inner ? v : (v < 0 ? v + 20 : v - 20);
      int shade;
      if (std::abs(au) >= std::abs(av)) {
        shade = au < 0 ? 6 : 2;
      } else {
        shade = av < 0 ? 7 : 1;
      }
      if (std::abs(std::abs(u) + std::abs(v) - 20) == 0) shade = 0;
      b.pixels.push_back(static_cast<std::uint8_t>(inner ? shade : 8 + shade));
    }
  }
  return b;
}

}  // namespace vxassets
