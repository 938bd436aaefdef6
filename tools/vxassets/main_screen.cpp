// The main screen, its list and button icons and the slider.
#include "tools/vxassets/pictures.h"

#include <algorithm>
#include <cmath>

#include "tools/vxassets/lettering.h"
#include "tools/vxassets/paint.h"

namespace vxassets {

// ---- The main screen ----------------------------------------------------------

Picture MainScreen() {
  Canvas c(640, 480);
  // Layers go on from back to front, since each step covers or blends with what is already there.
  // Only Finish turns the result into palette entries.
  c.VGradient(0, 0, 639, 479, S(36), S(40));
  // A soft glow behind the name.
  for (int y = 0; y < 130; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The glow stops after row 129, where it still has about a tenth of its strength in the
      // middle. The panel filled later from row 122 hides that edge between x 24 and 615; outside
      // those columns the glow is already below 2%.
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
  // A dark copy one pixel down and right goes on first, so the text painted next leaves only its
  // lower right edges showing.
  c.Paint(Offset(CentredText(tagline, 320, 111, tag), 1, 1), S(33), 150, 96, 490, 116);
  c.Paint(CentredText(tagline, 320, 111, tag), S(69), 150, 96, 490, 116);
  // Each rule stops 14 pixels short of the text's computed width, so a longer tagline shortens
  // both. Row 106 is halfway up the 10-pixel capitals standing on 111.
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
  // The details are laid out on a 14-unit square: k is 1 for the lone disk and about 0.79 for the
  // 11-pixel one.
  const float k = s / 14;
  // The cutting triangle reaches one pixel past the top and right edges, so no sliver of the
  // corner remains. At (4, 4) with s = 14 the slant meets the top at x 16 and the right side at y
  // 6.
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
    // Doubling the angle repeats the pattern every half turn, so opposite sectors of the disc
    // match.
    const float sheen = 0.5f + 0.5f * std::cos(2 * a + 0.8f);
    Rgb base = Mix(S(124), S(127), sheen);
    if (std::sin(2 * a) > 0.55f) base = Mix(base, S(108), 0.35f);
    if (std::sin(2 * a) < -0.75f) base = Mix(base, S(84), 0.35f);
    // Distances are negative inside the shape, so this darkens the last pixel before an edge, at
    // the rim and around the hole alike.
    return d.d > -1.0f ? S(60) : base;
  });
  // The hub must come second: it covers the dark line around the hole. At r = 8 that line spans
  // radii 1.76 to 2.76 and the hub 1.76 to 3.36.
  c.Paint(Subtract(Circle(cx, cy, r * 0.42f), Circle(cx, cy, r * 0.22f)), S(122));
}

Canvas IconPlate() {
  Canvas c(kListIconSize, kListIconSize);
  c.VGradient(0, 0, kListIconSize - 1, kListIconSize - 1, S(38), S(44));
  // Without dither the small gradient settles into plain bands instead of speckles.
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
      // The disc spans 7.8 to 20.2 and the floppy 2.5 to 13.5, so they overlap and the later one
      // lies in front.
      Disc(c, 14, 14, 6.2f);
      break;
    case ListIcon::User: {
      // A person: head and shoulders.
      const Shape head = Circle(11, 7.5f, 3.6f);
      // The box runs down to 24 so that its rounded lower corners fall almost wholly below the cut
      // at 19, leaving round shoulders on a flat base.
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
  // These entries lie outside 32..47. A shade from that range would have to be matched to another
  // entry, because Finish gets PageSafeColours here.
  const Rgb face = S(50), light = S(55), dark = S(58);
  auto arrow = [&](float ax, float ay) {
    // A broad arrow head pointing along (ax, ay).
    const float px = -ay, py = ax;
    const float tip = 9, back = 6, half = 9;
    // The points run tip, one barb, notch, other barb, with (px, py) at right angles to the
    // direction. For Up they are (14.5, 6), (23.5, 21), (14.5, 17.5) and (5.5, 21).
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
  // The outline replaces the outermost pixels of the bevel, so it has to follow it.
  for (int x = 0; x < kTrackW; ++x) c.at(x, 0) = c.at(x, kTrackH - 1) = S(16);
  for (int y = 0; y < kTrackH; ++y) c.at(0, y) = c.at(kTrackW - 1, y) = S(16);
  // The groove the thumb runs in: exactly the thumb's width, 132 pixels
  // longer than it.
  const int gx0 = 5, gy0 = 5, gx1 = gx0 + kThumbW - 1, gy1 = gy0 + kThumbH + kThumbTravel - 1;
  // Both corners are inclusive. With its top at gy0 + kThumbTravel, the thumb's last row is
  // exactly gy1.
  c.FillRect(gx0, gy0, gx1, gy1, S(59));
  c.Bevel(gx0, gy0, gx1, gy1, 2, S(26), S(18), true);
  c.FillRect(18, gy0 + 6, 19, gy1 - 6, S(57));
  c.FillRect(20, gy0 + 6, 20, gy1 - 6, S(62));
  return Finish(c, Startup(), PageSafeColours());
}

Picture SliderThumb() {
  Canvas c(kThumbW, kThumbH);
  c.VGradient(0, 0, kThumbW - 1, kThumbH - 1, S(83), S(78));
  for (int y = 0; y < kThumbH; ++y)
    for (int x = 0; x < kThumbW; ++x) c.dither(x, y) = 0;
  c.Bevel(0, 0, kThumbW - 1, kThumbH - 1, 3, S(87), S(74));
  for (int x = 0; x < kThumbW; ++x) c.at(x, kThumbH - 1) = S(90);
  for (int y = 0; y < kThumbH; ++y) c.at(kThumbW - 1, y) = S(90);
  // Three grip grooves across the middle.
  for (int g = 0; g < 3; ++g) {
    const int y = 9 + g * 4;
    for (int x = 7; x <= 21; ++x) {
      // A dark row with a light one under it reads as a cut lit from above; the pairs start at
      // rows 9, 13 and 17.
      c.at(x, y) = S(75);
      c.at(x, y + 1) = S(86);
    }
  }
  return Finish(c, Startup(), PageSafeColours());
}

}  // namespace vxassets
