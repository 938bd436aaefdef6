/*
 * Checks the drawing routines under the buttons pixel by pixel: the raised and sunken frames, the
 * half-bright shadow, the background page and the raw colour block. A test usually fills the
 * screen with one known colour, draws, and then checks both the pixels that must change and the
 * neighbours that must not. Coordinates are inclusive at both ends, so many checks sit exactly on
 * an edge or one pixel beyond it.
 */
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using vxbutton::DrawButtonDown;
using vxbutton::DrawButtonUp;

class DrawTest : public GraphicsTest {
 protected:
  // A block of colours, row by row, has its top-left at (x, y).
  ::testing::AssertionResult BlockIs(int x, int y, int w, int h, std::vector<int> colours) {
    // Expects w * h colours, with row r starting at r * w; in a 4 by 4 block, entry 15 is the
    // pixel at (x + 3, y + 3).
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if (Pixel(x + c, y + r) != colours[r * w + c]) {
          return ::testing::AssertionFailure()
                 << "block at (" << x << ", " << y << "): pixel (" << x + c << ", " << y + r
                 << ") is " << int(Pixel(x + c, y + r)) << ", not " << colours[r * w + c];
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
};

// A frame of 61 by 40 pixels, large enough to keep the corners, the edges between them and the
// face apart.
constexpr int X1 = 100, Y1 = 50, X2 = 160, Y2 = 89;

TEST_F(DrawTest, RaisedFrameHasItsBlocksBandsAndShadow) {
  // From the outside in, a raised edge is 1 black pixel, 3 lit or shaded ones, 1 black and 2 grey,
  // so the face starts 7 pixels in.
  Fill(40);
  DrawButtonUp(X1, Y1, X2, Y2);
  // Outline and inner outline in black; the two grey rings inside them.
  EXPECT_TRUE(AreaIs(X1 + 5, Y1, X2 - 5, Y1, 16));
  EXPECT_TRUE(AreaIs(X1, Y1 + 5, X1, Y2 - 5, 16));
  EXPECT_TRUE(AreaIs(X1 + 5, Y2, X2 - 5, Y2, 16));
  EXPECT_TRUE(AreaIs(X2, Y1 + 5, X2, Y2 - 5, 16));
  EXPECT_TRUE(AreaIs(X1 + 4, Y1 + 4, X2 - 4, Y1 + 4, 16));
  EXPECT_TRUE(AreaIs(X1 + 4, Y2 - 4, X2 - 4, Y2 - 4, 16));
  EXPECT_TRUE(AreaIs(X1 + 4, Y1 + 5, X1 + 4, Y2 - 5, 16));
  EXPECT_TRUE(AreaIs(X2 - 4, Y1 + 5, X2 - 4, Y2 - 5, 16));
  EXPECT_TRUE(AreaIs(X1 + 5, Y1 + 5, X2 - 5, Y1 + 6, 24));
  EXPECT_TRUE(AreaIs(X1 + 5, Y2 - 6, X2 - 5, Y2 - 5, 24));
  EXPECT_TRUE(AreaIs(X1 + 5, Y1 + 5, X1 + 6, Y2 - 5, 24));
  EXPECT_TRUE(AreaIs(X2 - 6, Y1 + 5, X2 - 5, Y2 - 5, 24));
  // Lit and shaded edges.
  EXPECT_TRUE(AreaIs(X1 + 5, Y1 + 1, X2 - 5, Y1 + 3, 26));
  EXPECT_TRUE(AreaIs(X1 + 1, Y1 + 5, X1 + 3, Y2 - 5, 26));
  EXPECT_TRUE(AreaIs(X1 + 5, Y2 - 3, X2 - 5, Y2 - 1, 18));
  EXPECT_TRUE(AreaIs(X2 - 3, Y1 + 5, X2 - 1, Y2 - 5, 18));
  // Corners.
  EXPECT_TRUE(BlockIs(X1 + 1, Y1 + 1, 4, 4,
                      {26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 26, 16}));
  // Here the lit top edge meets the shaded right edge, so the colours step down from 26 to 18
  // along the diagonal. The 16 is the end of the inner outline.
  EXPECT_TRUE(BlockIs(X2 - 4, Y1 + 1, 4, 4,
                      {26, 26, 24, 22, 26, 24, 22, 20, 24, 22, 20, 18, 16, 20, 18, 18}));
  EXPECT_TRUE(BlockIs(X1 + 1, Y2 - 4, 4, 4,
                      {26, 26, 24, 16, 26, 24, 22, 20, 24, 22, 20, 18, 22, 20, 18, 18}));
  EXPECT_TRUE(BlockIs(X2 - 4, Y2 - 4, 4, 4,
                      {16, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18}));
  // The face is not filled.
  EXPECT_TRUE(AreaIs(X1 + 7, Y1 + 7, X2 - 7, Y2 - 7, 40));
  // The shadow: 10 pixels below and to the right, offset by 10.
  EXPECT_TRUE(AreaIs(X1 + 10, Y2 + 1, X2 + 10, Y2 + 10, 168));
  EXPECT_TRUE(AreaIs(X2 + 1, Y1 + 10, X2 + 10, Y2 + 10, 168));
  // The shadow starts 10 pixels in, so the ground beside its start stays 40, as does the line just
  // past its far edges.
  EXPECT_TRUE(AreaIs(X1, Y2 + 1, X1 + 9, Y2 + 10, 40));
  EXPECT_TRUE(AreaIs(X2 + 1, Y1, X2 + 10, Y1 + 9, 40));
  EXPECT_TRUE(AreaIs(X2 + 11, Y1, X2 + 11, Y2 + 11, 40));
  EXPECT_TRUE(AreaIs(X1, Y2 + 11, X2 + 11, Y2 + 11, 40));
}

TEST_F(DrawTest, ShadowDrawnTwiceLooksLikeOne) {
  Fill(40);
  DrawButtonUp(X1, Y1, X2, Y2);
  // The first drawing turns the ground from 40 to 168; the second must leave 168 alone and not
  // darken it further.
  const std::vector<Byte> once = Screen();
  DrawButtonUp(X1, Y1, X2, Y2);
  EXPECT_EQ(Screen(), once);
}

TEST_F(DrawTest, SunkenFrameHasItsBlocksAndBandsAndNoShadow) {
  Fill(40);
  DrawButtonDown(X1, Y1, X2, Y2);
  EXPECT_TRUE(AreaIs(X1, Y1, X2, Y1, 16));
  EXPECT_TRUE(AreaIs(X1, Y2, X2, Y2, 16));
  EXPECT_TRUE(AreaIs(X1, Y1, X1, Y2, 16));
  EXPECT_TRUE(AreaIs(X2, Y1, X2, Y2, 16));
  EXPECT_TRUE(AreaIs(X1 + 7, Y1 + 6, X2 - 3, Y1 + 6, 16));  // inner outline, top
  EXPECT_TRUE(AreaIs(X1 + 6, Y1 + 7, X1 + 6, Y2 - 3, 16));  // inner outline, left
  EXPECT_TRUE(AreaIs(X1 + 7, Y2 - 2, X2 - 3, Y2 - 2, 16));  // inner outline, bottom
  EXPECT_TRUE(AreaIs(X2 - 2, Y1 + 7, X2 - 2, Y2 - 3, 16));  // inner outline, right
  // Each entry is 16 plus twice the smaller of its row and column, which joins the top and left
  // bands at a mitre. The last entry is 16 instead, the corner of the inner outline.
  EXPECT_TRUE(BlockIs(X1 + 1, Y1 + 1, 6, 6,
                      {16, 16, 16, 16, 16, 16, 16, 18, 18, 18, 18, 18, 16, 18, 20, 20, 20, 20,
                       16, 18, 20, 22, 22, 22, 16, 18, 20, 22, 24, 24, 16, 18, 20, 22, 24, 16}));
  // The right column of this block is drawn over by the black line at x2 - 1.
  EXPECT_TRUE(BlockIs(X2 - 2, Y1 + 1, 2, 6, {16, 16, 18, 18, 20, 16, 22, 16, 24, 16, 16, 16}));
  EXPECT_TRUE(BlockIs(X1 + 1, Y2 - 2, 6, 2, {16, 18, 20, 22, 24, 16, 16, 18, 20, 22, 20, 18}));
  const int bands[5] = {16, 18, 20, 22, 24};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(AreaIs(X1 + 7, Y1 + 1 + i, X2 - 3, Y1 + 1 + i, bands[i])) << "top band " << i;
    EXPECT_TRUE(AreaIs(X1 + 1 + i, Y1 + 7, X1 + 1 + i, Y2 - 3, bands[i])) << "left band " << i;
  }
  EXPECT_TRUE(AreaIs(X1 + 7, Y2 - 1, X2 - 1, Y2 - 1, 16));
  EXPECT_TRUE(AreaIs(X1 + 7, Y2 - 4, X2 - 3, Y2 - 4, 24));
  EXPECT_TRUE(AreaIs(X2 - 4, Y1 + 7, X2 - 3, Y2 - 4, 24));
  EXPECT_TRUE(AreaIs(X2 - 1, Y1 + 3, X2 - 1, Y2 - 3, 16));
  // The sunken face starts 7 pixels in but ends 5 from the far edges, where the raised one ends 7
  // from them.
  EXPECT_TRUE(AreaIs(X1 + 7, Y1 + 7, X2 - 5, Y2 - 5, 40));  // face untouched
  EXPECT_TRUE(AreaIs(X1, Y2 + 1, X2 + 10, Y2 + 10, 40));    // no shadow
  EXPECT_TRUE(AreaIs(X2 + 1, Y1, X2 + 10, Y2, 40));
}

TEST_F(DrawTest, HalfBrightFollowsTheShadowAllRule) {
  struct Case {
    bool shadowAll;
    Byte before, once;
  };
  // Darkening adds 128 to a colour below 128 and leaves higher ones alone: 40 becomes 168, 200
  // stays. With ShadowAll off, colours below 32 stay too, so 31 is kept and 32 becomes 160.
  const Case cases[] = {
      {true, 15, 143}, {true, 20, 148},  {true, 40, 168}, {true, 200, 200}, {false, 15, 15},
      {false, 20, 20}, {false, 40, 168}, {false, 31, 31}, {false, 32, 160}, {false, 160, 160},
  };
  for (const Case& c : cases) {
    vxbutton::ShadowAll = c.shadowAll;
    Fill(c.before);
    vxbutton::HalfBrightArea(10, 10, 29, 19);
    EXPECT_TRUE(AreaIs(10, 10, 29, 19, c.once)) << int(c.before) << " shadowAll " << c.shadowAll;
    vxbutton::HalfBrightArea(10, 10, 29, 19);
    EXPECT_TRUE(AreaIs(10, 10, 29, 19, c.once)) << "twice over " << int(c.before);
    // The row below and the column to the right show that the area ends exactly at 29 and 19.
    EXPECT_TRUE(AreaIs(10, 20, 29, 20, c.before));
    EXPECT_TRUE(AreaIs(30, 10, 30, 19, c.before));
  }
}

TEST_F(DrawTest, HalfBrightOfTheWholeScreenGoesInStrips) {
  Fill(40);
  // A different colour in the last pixel shows that the work reaches the very corner and keeps
  // pixels in place: 3 + 128 = 131. As 3 is below 32, this needs ShadowAll to be on.
  kit::SetPixel(639, 479, 3);
  vxbutton::HalfBrightArea(0, 0, 639, 479);  // 307212 bytes as one block
  EXPECT_TRUE(AreaIs(0, 0, 639, 478, 168));
  EXPECT_TRUE(AreaIs(0, 479, 638, 479, 168));
  EXPECT_EQ(Pixel(639, 479), 131);
}

TEST_F(DrawTest, HalfBrightOverTheScreenEdgeDarkensWhatIsOnIt) {
  Fill(40);
  // Only the part up to (639, 479) is on the screen. The next call spans 65536 columns, more than
  // 16 bits can count, and of its rows only row 0 is visible.
  vxbutton::HalfBrightArea(630, 470, 700, 32000);
  vxbutton::HalfBrightArea(-32768, -5, 32767, 0);  // wider than any image block
  EXPECT_TRUE(AreaIs(630, 470, 639, 479, 168));
  EXPECT_TRUE(AreaIs(0, 0, 639, 0, 168));
  EXPECT_TRUE(AreaIs(0, 1, 629, 469, 40));
  // Without clipping, column 700 of row 10 would be column 60 of row 11 in memory, which lies
  // inside the area checked below.
  vxbutton::HalfBrightArea(700, 10, 800, 20);  // wholly off the screen
  vxbutton::HalfBrightArea(50, 60, 40, 70);    // empty
  EXPECT_TRUE(AreaIs(0, 1, 629, 469, 40));
}

TEST_F(DrawTest, ClearBDrawsThePlainBackground) {
  vxbutton::ClearB();
  const kit::grafPort* b = vxbutton::ScreenB;
  // The frame in colour 15 runs from (0, 0) to (638, 478), so the last column and row keep the
  // grey of the inside.
  EXPECT_EQ(Pixel(b, 0, 0), 15);
  EXPECT_EQ(Pixel(b, 638, 478), 15);
  EXPECT_EQ(Pixel(b, 638, 200), 15);
  EXPECT_EQ(Pixel(b, 300, 478), 15);
  EXPECT_EQ(Pixel(b, 1, 1), 24);
  EXPECT_EQ(Pixel(b, 639, 479), 24);
  EXPECT_EQ(Pixel(b, 320, 240), 24);
  // ClearB draws on ScreenB, but later drawing must go to the visible page again.
  EXPECT_EQ(kit::GetPort(), vxbutton::ScreenP);
}

TEST_F(DrawTest, ClearAreaCopiesOnlyItsRectangleFromTheBackground) {
  vxbutton::ClearScreen();
  EXPECT_EQ(Screen(),
            std::vector<Byte>(vxbutton::ScreenB->pixels, vxbutton::ScreenB->pixels + 640 * 480));
  Fill(40);
  DrawButtonUp(X1, Y1, X2, Y2);
  const std::vector<Byte> drawn = Screen();
  // The rectangle ends at the button's edge, so the shadow outside it has to stay as drawn.
  vxbutton::ClearArea(X1, Y1, X2, Y2);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool inside = x >= X1 && x <= X2 && y >= Y1 && y <= Y2;
      const Byte want = inside ? Pixel(vxbutton::ScreenB, x, y) : drawn[y * 640 + x];
      ASSERT_EQ(Pixel(x, y), want) << x << ", " << y;
    }
  }
}

TEST_F(DrawTest, DrawConstLaysOutRowsOfTheBlock) {
  const Byte block[6] = {1, 2, 3, 4, 5, 6};
  // Six different values show a swap of width and height: (5, 8) must be 4, and would be 3 with
  // rows of two.
  vxbutton::DrawConst(5, 7, 3, 2, block);
  EXPECT_TRUE(BlockIs(5, 7, 3, 2, {1, 2, 3, 4, 5, 6}));
}

}  // namespace
}  // namespace toolkit_test
