// MAINFONT.DAT as the build makes it, and the kit's text drawing.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "kit_test_util.h"
#include "platform/font_format.h"
#include "platform/kit.h"

namespace kit = platform::kit;
using kittest::CountColor;

namespace {

// Checks the bitmap font file and the text drawing built on it. For the Font tests, SetUp resets
// the kit, enters mode 19, loads the build's font into buffer_ and hands it to SetFont; a failed
// step there keeps the test body from running. The tests then read glyph bytes straight from
// buffer_ or draw text and count pixels in the current port. The last test does without that
// fixture and loads the same font through a DOS drive.
class Font : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetForTests();
    ASSERT_EQ(kit::InitGraphics(19), 0);
    buffer_.assign(5070, 0);
    loaded_ = kit::FileLoadHost(kittest::FontPath(), buffer_.data(), 5070);
    ASSERT_GT(loaded_, 0) << kittest::FontPath();
    ASSERT_TRUE(kit::SetFont(buffer_.data(), loaded_));
  }
  std::vector<Byte> buffer_;
  Longint loaded_ = 0;
};

TEST_F(Font, TheBuiltFileFitsAndHoldsCodePage437) {
  EXPECT_LE(loaded_, 5070);
  EXPECT_EQ(loaded_, platform::fontfile::kFileSize);
  const Byte* glyphs = buffer_.data() + platform::fontfile::kHeaderSize;
  // Counts the glyph rows with at least one pixel set. A glyph is 16 bytes, one per row, so 'A'
  // (65) starts 65 * 16 = 1040 bytes past the header.
  auto rows = [&](int c) {
    int n = 0;
    for (int r = 0; r < 16; ++r) n += glyphs[c * 16 + r] != 0;
    return n;
  };
  EXPECT_EQ(rows(' '), 0);
  EXPECT_GT(rows('A'), 6);
  EXPECT_EQ(rows(205), 2);   // the double line
  EXPECT_EQ(rows(186), 16);  // the double upright runs the whole cell
  EXPECT_GT(rows(1), 6);     // the PC's smiley
  // Every character but the blanks has a glyph.
  for (int c = 1; c < 255; ++c) {
    if (c != ' ') {
      EXPECT_GT(rows(c), 0) << c;
    }
  }
}

TEST_F(Font, MissingShortOrDamagedFontsAreRefused) {
  std::vector<Byte> buf(5070, 0);
  EXPECT_LT(kit::FileLoadHost("/nonexistent/MAINFONT.DAT", buf.data(), 5070), 0);
  EXPECT_FALSE(kit::SetFont(buffer_.data(), 4000));  // a short read
  // SetUp had installed a good font, so this shows that a refused call also drops the one before
  // it.
  EXPECT_FALSE(kit::FontLoaded());
  // A cut file in a zeroed buffer of the full size fails its check sum.
  std::vector<Byte> cut(buffer_.begin(), buffer_.begin() + 3000);
  cut.resize(5070, 0);
  EXPECT_FALSE(kit::SetFont(cut.data()));
  std::vector<Byte> bad = buffer_;
  // 12 header bytes + 65 * 16 + 5 = offset 1057, row 5 of 'A'; a single flipped bit is enough for
  // a refusal.
  bad[12 + 'A' * 16 + 5] ^= 0x10;
  EXPECT_FALSE(kit::SetFont(bad.data()));
  bad = buffer_;
  bad[0] = 'X';
  EXPECT_FALSE(kit::SetFont(bad.data()));
  EXPECT_TRUE(kit::SetFont(buffer_.data()));
}

TEST_F(Font, WidthsAreTenElevenInBoldPlusExtra) {
  EXPECT_EQ(kit::StringWidth("OK"), 20);
  kit::TextFace(kit::cfBOLD);
  EXPECT_EQ(kit::StringWidth("OK"), 22);
  kit::TextExtra(4);
  // Bold is still on, so each of the two characters takes 11 + 4.
  EXPECT_EQ(kit::StringWidth("OK"), 30);
  kit::TextFace(kit::cfITALIC | kit::cfUNDERLINE);
  // TextFace replaces the whole face, which ends bold, while the extra of 4 stays: 3 * (10 + 4).
  EXPECT_EQ(kit::StringWidth("abc"), 42);
}

TEST_F(Font, OpaqueTextFillsCellsAndDrawsTheSameTwice) {
  kit::PenColor(1);
  kit::BackColor(24);
  kit::RasterOp(kit::zREPz);
  kit::MoveTo(100, 100);  // the pen is on the base line
  kit::DrawString("Hi");
  kit::grafPort st;
  kit::GetPenState(st);
  EXPECT_EQ(st.state.pnLoc.X, 120);
  // Two cells of 10 x 16 from y = 100 - 12, in text and back colour only.
  const kit::rect cells = {100, 88, 119, 103};
  // 2 * 10 * 16 = 320 pixels, so the two counts reach this sum only if no cell pixel keeps its old
  // colour 0.
  EXPECT_EQ(CountColor(cells, 1) + CountColor(cells, 24), 320);
  EXPECT_GT(CountColor(cells, 1), 20);
  EXPECT_EQ(CountColor({100, 87, 119, 87}, 24), 0);
  const auto once = kittest::Pixels(kit::GetPort());
  // DrawString left the pen at x = 120; without this move the second text would land beside the
  // first.
  kit::MoveTo(100, 100);
  kit::DrawString("Hi");
  EXPECT_EQ(kittest::Pixels(kit::GetPort()), once);
}

TEST_F(Font, TransparentTextDrawsGlyphPixelsOnly) {
  kit::PenColor(24);
  kit::PaintRect({0, 0, 99, 99});
  kit::PenColor(14);
  kit::BackColor(0);
  kit::RasterOp(kit::zTRANSz);
  kit::MoveTo(10, 30);
  kit::DrawChar('A');
  const kit::rect cell = {10, 18, 19, 33};
  EXPECT_EQ(CountColor(cell, 0), 0);
  EXPECT_EQ(CountColor(cell, 14) + CountColor(cell, 24), 160);
  // The glyph's own bits: 'A' rows of the font.
  const Byte* g = buffer_.data() + 12 + 'A' * 16;
  int bits = 0;
  for (int r = 0; r < 16; ++r) bits += __builtin_popcount(g[r]);
  EXPECT_EQ(CountColor(cell, 14), bits);
}

TEST_F(Font, CentredTextSitsAroundThePen) {
  kit::PenColor(15);
  kit::BackColor(2);
  kit::TextAlign(1, 2);
  kit::MoveTo(320, 200);
  kit::DrawString("ABCD");  // 40 wide, 16 high: (300, 192) .. (339, 207)
  EXPECT_EQ(CountColor({300, 192, 339, 207}, 2) + CountColor({300, 192, 339, 207}, 15), 640);
  EXPECT_EQ(kit::GetPixel(299, 200), 0);
  EXPECT_EQ(kit::GetPixel(340, 200), 0);
  EXPECT_EQ(kit::GetPixel(320, 191), 0);
  EXPECT_EQ(kit::GetPixel(320, 208), 0);
}

TEST_F(Font, FacesChangeTheGlyphs) {
  // Clears the whole screen before each drawing, so two snapshots differ only by the face.
  // PaintRect fills with the pen colour, which is why the pen is set twice.
  auto draw = [](Integer face) {
    kit::PenColor(0);
    kit::PaintRect({0, 0, 639, 479});
    kit::PenColor(15);
    kit::BackColor(0);
    kit::TextFace(face);
    kit::MoveTo(10, 20);
    kit::DrawChar('H');
    return kittest::Pixels(kit::GetPort());
  };
  auto count = [](const std::vector<Byte>& px) {
    int n = 0;
    for (Byte b : px) n += b == 15;
    return n;
  };
  const auto plain = draw(0), bold = draw(kit::cfBOLD), under = draw(kit::cfUNDERLINE);
  const auto grey = draw(kit::cfGREYED), italic = draw(kit::cfITALIC);
  EXPECT_GT(count(bold), count(plain));
  EXPECT_EQ(count(under), count(plain) + 10);  // a row at the base line + 1, cell wide
  for (int x = 10; x < 20; ++x) EXPECT_EQ(under[21 * 640 + x], 15);
  EXPECT_LT(count(grey), count(plain));
  EXPECT_GT(count(grey), 0);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    if (grey[i] == 15) {
      ASSERT_EQ(plain[i], 15) << i;  // greyed is a subset
    }
  }
  // Italic moves pixels without adding or losing any, so only their positions tell it from plain.
  EXPECT_EQ(count(italic), count(plain));
  EXPECT_NE(italic, plain);
}

}  // namespace

#include <filesystem>

#include "platform/dos.h"

namespace {

TEST(FontFileLoad, ReadsThroughTheDosDrives) {
  kit::ResetForTests();
  const kittest::TempDir tmp;
  std::filesystem::copy_file(kittest::FontPath(), tmp.path + "/MAINFONT.DAT");
  std::string err;
  platform::dos::Drive c;
  c.letter = 'C';
  c.hostRoot = tmp.path;
  ASSERT_TRUE(platform::dos::SetDrives({c}, tmp.path, err)) << err;
  std::vector<Byte> buf(5070, 0);
  // The name has no drive and is in lower case, yet must find the upper-case file in C's host
  // directory.
  const Longint n = kit::FileLoad("mainfont.dat", buf.data(), 5070);
  EXPECT_EQ(n, platform::fontfile::kFileSize);
  EXPECT_TRUE(kit::SetFont(buf.data(), n));
  // A failure comes back as the negated DOS error code, so its sign tells it from a byte count.
  EXPECT_EQ(kit::FileLoad("C:\\NOFONT.DAT", buf.data(), 5070), -platform::dos::kFileNotFound);
  EXPECT_EQ(kit::FileLoad("MAINFONT.DAT", buf.data(), 100), 100);  // at most `size`
}

}  // namespace
