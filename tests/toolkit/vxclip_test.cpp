/*
 * Encodes small PCX pictures, loads them as clips and checks the pixels they leave on a screen
 * filled with 7, both inside and just outside their rectangles. Loads that fail must leave an
 * empty clip that can still be shown and closed, and the current port must be the screen again
 * afterwards. The last test installs a font made in memory and checks where ShadowText draws and
 * which pen settings it leaves.
 */
#include "toolkit/vxclip.h"

#include "images/pcxcodec.h"
#include "images/picture_fixture.h"
#include "platform/font_format.h"

using namespace vxclip;
using pictest::PictureTest;
namespace kit = platform::kit;

namespace {

// Values count along the rows and restart every 50 pixels, so the expected value at (x, y) is base
// + (y * w + x) % 50. The offsets go only into the file's window and never change the pixels.
std::vector<Byte> Picture(int w, int h, Byte base, int x0 = 0, int y0 = 0) {
  std::vector<Byte> px(static_cast<std::size_t>(w * h));
  for (int i = 0; i < w * h; ++i)
    px[static_cast<std::size_t>(i)] = static_cast<Byte>(base + i % 50);
  return pcxlab::EncodePicture8(px.data(), w, h, nullptr, x0, y0);
}

}  // namespace

// Both clips are closed before the base class is torn down. Some tests never load them, so
// CloseClip must accept an empty clip.
class Clips : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    screen_ = kit::ScreenPort();
    pictest::FillPort(screen_, 7);
  }
  void TearDown() override {
    CloseClip(a_);
    CloseClip(b_);
    PictureTest::TearDown();
  }
  kit::grafPort* screen_ = nullptr;
  ClipType a_, b_;
};

TEST_F(Clips, WindowOffsetDoesNotMoveTheClip) {
  PutFile("THUMB.PCX", Picture(12, 9, 100, 10, 20));
  LoadClip("THUMB.PCX", a_);
  ASSERT_NE(a_.Image, nullptr);
  EXPECT_EQ(a_.R.Xmin, 0);
  EXPECT_EQ(a_.R.Ymin, 0);
  // The maximum corner is inclusive: 12 columns give 0..11, and Xdim adds the one back.
  EXPECT_EQ(a_.R.Xmax, 11);
  EXPECT_EQ(a_.R.Ymax, 8);
  EXPECT_EQ(Xdim(a_.R), 12);
  EXPECT_EQ(Ydim(a_.R), 9);
  EXPECT_EQ(a_.Size, kit::ImageSize(a_.R));
  EXPECT_TRUE(a_.RegU);
  EXPECT_EQ(kit::GetPort(), screen_);  // the loader's bitmap is gone again

  ShowClipXY(300, 200, a_);
  EXPECT_EQ(pictest::Pixel(screen_, 300, 200), 100);
  // The last pixel has index 8 * 12 + 11 = 107, so its value is 100 + 7 = 107. The three checks
  // after it lie one pixel outside the clip.
  EXPECT_EQ(pictest::Pixel(screen_, 311, 208), 100 + (8 * 12 + 11) % 50);
  EXPECT_EQ(pictest::Pixel(screen_, 299, 200), 7);
  EXPECT_EQ(pictest::Pixel(screen_, 312, 200), 7);
  EXPECT_EQ(pictest::Pixel(screen_, 300, 209), 7);
}

TEST_F(Clips, LaterClipCoversTheEarlierOneWithinItsRectangle) {
  PutFile("A.PCX", Picture(20, 20, 1));
  PutFile("B.PCX", Picture(10, 10, 200));
  LoadClip("A.PCX", a_);
  LoadClip("B.PCX", b_);
  ShowClipXY(50, 50, a_);
  ShowClipXY(55, 55, b_);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(pictest::Pixel(screen_, 55 + x, 55 + y), 200 + (y * 10 + x) % 50);
  // These two points touch the later clip's corners from outside, where the earlier one must
  // survive: index 104 gives 5 and index 315 gives 16.
  EXPECT_EQ(pictest::Pixel(screen_, 54, 55), 1 + (5 * 20 + 4) % 50);
  EXPECT_EQ(pictest::Pixel(screen_, 65, 65), 1 + (15 * 20 + 15) % 50);
}

TEST_F(Clips, UnusableFilesGiveAnEmptyClipThatDrawsNothing) {
  std::vector<Byte> bad = Picture(8, 8, 1);
  // Spoils the first header byte while the rest of the file stays whole.
  bad[0] = 0;
  PutFile("BAD.PCX", bad);
  PutFile("WIDE.PCX", Picture(700, 2, 1));   // wider than the screen
  PutFile("BIG.PCX", Picture(400, 200, 1));  // more than one allocation
  std::vector<Byte> cut = Picture(30, 30, 1);
  cut.resize(cut.size() / 2);
  PutFile("CUT.PCX", cut);
  for (const char* name : {"MISSING.PCX", "BAD.PCX", "WIDE.PCX", "BIG.PCX", "CUT.PCX", ""}) {
    LoadClip(name, a_);
    EXPECT_EQ(a_.Image, nullptr) << name;
    EXPECT_EQ(a_.Size, 0) << name;
    EXPECT_FALSE(a_.RegU) << name;
    // Showing the empty clip must be harmless, so the corner pixel keeps the fill value.
    ShowClipXY(0, 0, a_);
    EXPECT_EQ(pictest::Pixel(screen_, 0, 0), 7) << name;
    EXPECT_EQ(kit::GetPort(), screen_) << name;
  }
  // Loading again into a loaded clip replaces it.
  PutFile("A.PCX", Picture(4, 4, 9));
  LoadClip("A.PCX", a_);
  // The clip holds a picture at this point, so a failed load must also clear what was there
  // before.
  LoadClip("MISSING.PCX", a_);
  EXPECT_EQ(a_.Image, nullptr);
}

TEST_F(Clips, ShadowTextDrawsGlyphsOnlyInTheShadowColour) {
  // A font whose every glyph is a solid 8 x 16 block.
  namespace ff = platform::fontfile;
  // Static storage keeps the pointer given to SetFont valid after this test returns. The 0xFF fill
  // sets every glyph bit, and the header is then written over the start.
  static std::vector<Byte> font(ff::kFileSize, 0xFF);
  std::copy(ff::kMagic, ff::kMagic + 4, font.begin());
  font[4] = ff::kGlyphWidth;
  font[5] = ff::kGlyphHeight;
  font[6] = ff::kAscent;
  font[7] = 0;
  PutLE16(font.data() + 8, ff::kGlyphCount);
  // The checksum covers only the glyph bytes after the header, so the order in which the header
  // fields are filled does not affect it.
  PutLE16(font.data() + 10,
          ff::FontChecksum(font.data() + ff::kHeaderSize, ff::kGlyphCount * ff::kGlyphHeight));
  ASSERT_TRUE(kit::SetFont(font.data(), static_cast<Longint>(font.size())));
  kit::PenColor(3);
  kit::BackColor(9);
  ShadowText(100, 50, "AB");
  // Base line at y + 18 = 68; a cell spans 68 - 12 .. 68 + 3.
  for (int y = 54; y < 74; ++y)
    for (int x = 96; x < 124; ++x) {
      // The second glyph starts 10 pixels after the first although a glyph is 8 wide. Columns 108
      // and 109 must keep the 7, which shows that the background colour 9 is not painted between
      // letters.
      const bool glyph = y >= 56 && y <= 71 && ((x >= 100 && x <= 107) || (x >= 110 && x <= 117));
      ASSERT_EQ(pictest::Pixel(screen_, x, y), glyph ? 20 : 7) << x << ", " << y;
    }
  kit::grafPort state;
  // ShadowText draws in colour 20, so finding 3, 9 and the replace mode here shows that the
  // caller's settings are in force again.
  kit::GetPenState(state);
  EXPECT_EQ(state.state.pnColor, 3);
  EXPECT_EQ(state.state.bkColor, 9);
  EXPECT_EQ(state.state.rasterOp, kit::zREPz);
}
