// The pictures' stroke lettering: the ink lands where the layout says, at
// every size the pictures use, and the alphabet covers what they write.
#include <gtest/gtest.h>

#include <string>

#include "tools/vxassets/lettering.h"
#include "tools/vxassets/raster.h"

namespace {

using namespace vxassets;

struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Draws the text white on black with its left edge at x and base line at y
// and returns the box of the pixels that are mostly ink.
InkBox Ink(const std::string& text, float x, float y, const TextStyle& st) {
  Canvas c(640, 200);
  // Only near the laid-out box (with room for faults to show).
  const int x0 = int(x) - 8, x1 = int(x + TextWidth(text, st)) + 8;
  c.Paint(TextAt(text, x, y, st), Rgb{255, 255, 255}, x0, int(y - st.cap) - 8, x1, int(y) + 8);
  InkBox b;
  for (int py = 0; py < c.height(); ++py) {
    for (int px = 0; px < c.width(); ++px) {
      if (c.at(px, py).r < 128) continue;
      b.left = std::min(b.left, px);
      b.right = std::max(b.right, px);
      b.top = std::min(b.top, py);
      b.bottom = std::max(b.bottom, py);
    }
  }
  return b;
}

TEST(Lettering, InkFillsTheLaidOutBoxAtEverySize) {
  const struct {
    const char* text;
    TextStyle st;
  } cases[] = {
      {"VORLIX", {62, 13, 0.16f}},
      {"THE GAME LIBRARY", {10, 1.7f, 0.45f}},
      {"A GAME FRONT END", {20, 3.4f, 0.16f}},
      {"VERSION 2.00", {14, 2.2f, 0.4f}},
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ", {12, 2, 0.3f}},
      {"0123456789", {30, 5, 0.2f}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.text);
    const float x = 20, base = 10 + k.st.cap;
    const InkBox b = Ink(k.text, x, base, k.st);
    const float width = TextWidth(k.text, k.st);
    ASSERT_GE(b.right, 0) << "no ink";
    EXPECT_NEAR(b.left, x, 1.5);
    EXPECT_NEAR(b.right + 1, x + width, 2.0);
    EXPECT_NEAR(b.top, base - k.st.cap, 1.5);
    EXPECT_NEAR(b.bottom + 1, base, 1.5);
    // Centring puts the same ink box around the centre.
    Canvas c(640, 200);
    c.Paint(CentredText(k.text, 320, base, k.st), Rgb{255, 255, 255}, int(320 - width / 2) - 8,
            int(base - k.st.cap) - 8, int(320 + width / 2) + 8, int(base) + 8);
    int l = 640, r = -1;
    for (int py = 0; py < 200; ++py)
      for (int px = 0; px < 640; ++px)
        if (c.at(px, py).r >= 128) l = std::min(l, px), r = std::max(r, px);
    EXPECT_NEAR((l + r + 1) / 2.0, 320, 1.5);
  }
}

TEST(Lettering, AlphabetCoversCapitalsDigitsAndPunctuationOthersAreSpaces) {
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_TRUE(HasGlyph(c)) << c;
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(HasGlyph(c)) << c;
  for (char c : std::string(".,:-+'/!?()&")) EXPECT_TRUE(HasGlyph(c)) << c;
  EXPECT_TRUE(HasGlyph('v'));  // small letters are drawn as capitals
  EXPECT_FALSE(HasGlyph('@'));
  const TextStyle st{20, 3, 0.2f};
  EXPECT_FLOAT_EQ(TextWidth("A@B", st), TextWidth("A B", st));
  EXPECT_FLOAT_EQ(TextWidth("vorlix", st), TextWidth("VORLIX", st));
  EXPECT_EQ(TextWidth("", st), 0);
  EXPECT_TRUE(TextSegments("  ", 0, 20, st).empty());
}

TEST(Lettering, LettersStaySeparate) {
  // With the tracking the pictures use, neighbouring letters never touch:
  // every gap between two capitals leaves a clear column.
  const TextStyle st{20, 3.4f, 0.16f};
  for (const char* pair : {"VA", "LT", "XK", "OO", "RI", "IX"}) {
    SCOPED_TRACE(pair);
    Canvas c(200, 60);
    c.Paint(TextAt(pair, 10, 40, st), Rgb{255, 255, 255});
    const InkBox b = Ink(pair, 10, 40, st);
    bool clear = false;
    for (int px = b.left + 2; px < b.right - 2 && !clear; ++px) {
      bool any = false;
      for (int py = 0; py < 60; ++py) any = any || c.at(px, py).r > 40;
      clear = !any;
    }
    EXPECT_TRUE(clear);
  }
}

}  // namespace
