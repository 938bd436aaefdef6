// Ports, rectangles, primitives, image blocks and the palette.
#include <gtest/gtest.h>

#include <vector>

#include "kit_test_util.h"
#include "platform/kit.h"
#include "platform/palette.h"

namespace kit = platform::kit;
using kittest::CountColor;

namespace {

// Checks drawing, clipping, image blocks, bitmap copies, the palette and saved drawing state,
// mostly by drawing and reading pixels back. Each test starts from a reset kit in mode 19, whose
// 640 x 480 screen holds colour 0, so a pixel that reads 0 was normally not drawn on. Drawing goes
// to the current port with that port's pen and back colours, which is why tests set these first
// and return to the screen port after working on a bitmap.
class KitDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::ResetForTests();
    ASSERT_EQ(kit::InitGraphics(19), 0);
  }
};

TEST_F(KitDraw, RectanglesIncludeBothCorners) {
  kit::rect r;
  kit::SetRect(r, 0, 0, 9, 9);
  kit::PenColor(5);
  kit::PaintRect(r);
  // Columns 0 to 9 and rows 0 to 9 all count, so the area is 10 * 10.
  EXPECT_EQ(CountColor({0, 0, 20, 20}, 5), 100);
  EXPECT_EQ(kit::GetPixel(9, 9), 5);
  EXPECT_EQ(kit::GetPixel(10, 9), 0);

  kit::PenColor(7);
  kit::FrameRect({20, 30, 24, 33});  // 5 x 4 outline: 14 pixels
  EXPECT_EQ(CountColor({19, 29, 25, 34}, 7), 14);
  EXPECT_EQ(kit::GetPixel(22, 31), 0);  // inside stays
  EXPECT_EQ(kit::GetPixel(24, 33), 7);

  kit::BackColor(9);
  kit::EraseRect({2, 2, 3, 3});
  // EraseRect fills with the back colour, here 2 * 2 pixels, and leaves the pen colour alone.
  EXPECT_EQ(CountColor({0, 0, 9, 9}, 9), 4);

  // An inverted rectangle covers nothing; the screen's extent is one past.
  kit::PaintRect({50, 50, 49, 60});
  EXPECT_EQ(CountColor({40, 40, 60, 70}, 7), 0);
  kit::rect s;
  kit::ScreenRect(s);
  EXPECT_EQ(s.Xmax, 640);
  EXPECT_EQ(s.Ymax, 480);
  kit::EraseRect(s);  // the kit's own extent: clipped at the bitmap, no overflow
  EXPECT_EQ(kit::GetPixel(639, 479), 9);
}

TEST_F(KitDraw, LinesDrawBothEndsAndMoveThePen) {
  kit::PenColor(3);
  kit::MoveTo(10, 10);
  kit::LineTo(14, 10);
  EXPECT_EQ(CountColor({0, 0, 30, 30}, 3), 5);
  kit::LineTo(14, 14);  // from the pen: 4 more
  // The corner (14, 10) was already drawn as the end of the first line, so 5 pixels become 9 and
  // not 10.
  EXPECT_EQ(CountColor({0, 0, 30, 30}, 3), 9);
  kit::MoveTo(0, 20);
  kit::LineTo(3, 23);  // diagonal
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(kit::GetPixel(i, 20 + i), 3) << i;
  kit::grafPort st;
  kit::GetPenState(st);
  EXPECT_EQ(st.state.pnLoc.X, 3);
  EXPECT_EQ(st.state.pnLoc.Y, 23);
  // Lines off the bitmap are clipped, not wrapped.
  kit::MoveTo(-5, 479);
  kit::LineTo(700, 479);
  // All 640 pixels of the row are set although both ends of the line lie outside it.
  EXPECT_EQ(CountColor({0, 479, 639, 479}, 3), 640);
  EXPECT_EQ(kit::GetPixel(0, 0), 0);
}

TEST_F(KitDraw, ClipRectLimitsDrawingUntilTheNullRect) {
  kit::rect nil;
  kit::NullRect(nil);
  kit::ClipRect({10, 10, 19, 19});
  kit::PenColor(4);
  kit::PaintRect({0, 0, 99, 99});
  // Only the 10 * 10 pixels shared by the rectangle and the clip are painted.
  EXPECT_EQ(CountColor({0, 0, 99, 99}, 4), 100);
  kit::SetPixel(5, 5);
  EXPECT_EQ(kit::GetPixel(5, 5), 0);
  // The null rectangle switches clipping off; it does not stand for a clip of one pixel at the
  // origin.
  kit::ClipRect(nil);
  kit::SetPixel(5, 5);
  EXPECT_EQ(kit::GetPixel(5, 5), 4);
  kit::rect r = {1, 2, 3, 4};
  // Both corners move by the same amounts, so the size stays: x 1 and 3 become 11 and 13, y 2 and
  // 4 become 0 and 2.
  kit::OffsetRect(r, 10, -2);
  EXPECT_EQ(r.Xmin, 11);
  EXPECT_EQ(r.Ymin, 0);
  EXPECT_EQ(r.Xmax, 13);
  EXPECT_EQ(r.Ymax, 2);
}

TEST_F(KitDraw, ImageBlocksRoundTripWithTheirHeader) {
  for (int y = 0; y < 4; ++y) {
    // Gives the twelve pixels the colours 40 to 51, all different, so a swapped row or column
    // shows up.
    for (int x = 0; x < 3; ++x) kit::SetPixel(100 + x, 50 + y, 40 + y * 3 + x);
  }
  const kit::rect r = {100, 50, 102, 53};
  // A 12-byte header plus 3 * 4 pixels of one byte each.
  ASSERT_EQ(kit::ImageSize(r), 12 + 12);
  std::vector<Byte> img(static_cast<std::size_t>(kit::ImageSize(r)));
  ASSERT_TRUE(kit::ReadImage(r, img.data()));
  const kit::imageHeader h = kit::GetImageHeader(img.data());
  EXPECT_EQ(h.imWidth, 3);
  EXPECT_EQ(h.imHeight, 4);
  EXPECT_EQ(h.imRowBytes, 3);
  EXPECT_EQ(h.imBits, 8);
  EXPECT_EQ(h.imPlanes, 1);
  EXPECT_EQ(img[12], 40);
  EXPECT_EQ(img[12 + 11], 40 + 11);
  // Written at the target's top-left corner, whatever its other corner.
  ASSERT_TRUE(kit::WriteImage({200, 60, 200, 60}, img.data()));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(kit::GetPixel(200 + x, 60 + y), 40 + y * 3 + x);
  }
  // Clipped at the screen's edge.
  ASSERT_TRUE(kit::WriteImage({638, 478, 0, 0}, img.data()));
  // Only the block's first two rows and columns fit on the screen. Its pixel (1, 1) lands here,
  // with colour 40 + 1 * 3 + 1 = 44.
  EXPECT_EQ(kit::GetPixel(639, 479), 44);
  // Outside the bitmap reads as 0.
  ASSERT_TRUE(kit::ReadImage({-1, 0, 0, 0}, img.data()));
  EXPECT_EQ(img[12], 0);
}

TEST_F(KitDraw, ImageBlocksOver65535BytesAreRefused) {
  const kit::rect big = {0, 0, 255, 255};  // 12 + 65536 bytes
  EXPECT_EQ(kit::ImageSize(big), 65548);
  // Larger than the refused block and filled with a marker, so that a read which wrongly starts
  // writing can be seen.
  std::vector<Byte> img(70000, 0xAB);
  EXPECT_FALSE(kit::ReadImage(big, img.data()));
  EXPECT_EQ(img[0], 0xAB);                  // untouched
  const kit::rect fits = {0, 0, 254, 255};  // 12 + 65280
  EXPECT_TRUE(kit::ReadImage(fits, img.data()));
  kit::imageHeader h;
  h.imWidth = h.imRowBytes = 256;
  // WriteImage goes by the header, and 256 rows of 256 bytes are again over the limit.
  h.imHeight = 256;
  kit::PutImageHeader(img.data(), h);
  EXPECT_FALSE(kit::WriteImage({0, 0, 0, 0}, img.data()));
  h.imHeight = 2;
  // The block is now only 12 + 2 * 100 bytes, so its size is no longer a reason to refuse it.
  h.imRowBytes = 100;  // shorter than a row
  kit::PutImageHeader(img.data(), h);
  EXPECT_FALSE(kit::WriteImage({0, 0, 0, 0}, img.data()));
}

TEST_F(KitDraw, MonochromeImagesUsePenAndBackColours) {
  std::vector<Byte> img(12 + 2 * 2);
  kit::imageHeader h;
  h.imWidth = 10;
  h.imHeight = 2;
  h.imRowBytes = 2;
  h.imBits = 1;
  kit::PutImageHeader(img.data(), h);
  img[12] = 0x80;  // row 0: first pixel set
  // The high bit is the leftmost pixel. In the second byte 0x40 is bit place 1, so it stands for
  // pixel 8 + 1 = 9.
  img[13] = 0x40;  // ... and pixel 9
  img[14] = 0x00;
  img[15] = 0x00;
  kit::PenColor(14);
  kit::BackColor(1);
  ASSERT_TRUE(kit::WriteImage({10, 10, 0, 0}, img.data()));
  EXPECT_EQ(kit::GetPixel(10, 10), 14);
  EXPECT_EQ(kit::GetPixel(11, 10), 1);
  EXPECT_EQ(kit::GetPixel(19, 10), 14);
  EXPECT_EQ(kit::GetPixel(20, 10), 0);  // past the width
  // The second row has no bits set, so all ten of its pixels take the back colour instead of being
  // left alone.
  EXPECT_EQ(CountColor({10, 11, 19, 11}, 1), 10);
}

TEST_F(KitDraw, ImageBlocksReadAndWriteRowsAsPixelByPixel) {
  // Fills the screen directly through the port with a pattern in which neighbouring pixels differ,
  // so a block shifted by one pixel cannot pass.
  kit::grafPort* port = kit::GetPort();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) port->pixels[y * port->rowBytes + x] = Byte(x * 3 + y * 7);
  const std::vector<Byte> screen = kittest::Pixels(port);
  // Where blocks are read from and written to: inside, over every edge,
  // wholly outside, one pixel.
  const kit::rect places[] = {{10, 20, 30, 25},     {-5, -3, 4, 2},   {630, 470, 645, 485},
                              {-20, 100, -1, 110},  {640, 0, 650, 5}, {0, -10, 639, -1},
                              {300, 479, 310, 490}, {7, 7, 7, 7}};
  // In order: clipping off, a clip inside the first place, one larger than the bitmap, which must
  // not let drawing past its edges, and an inverted one, which lets nothing through.
  const kit::rect clips[] = {{0, 0, 0, 0}, {12, 21, 25, 24}, {-50, -50, 700, 600}, {5, 5, 2, 2}};
  for (const kit::rect& at : places) {
    // Reading: pixels outside the bitmap are 0.
    std::vector<Byte> img(static_cast<std::size_t>(kit::ImageSize(at)), 0xEE);
    ASSERT_TRUE(kit::ReadImage(at, img.data()));
    const int w = at.Xmax - at.Xmin + 1;
    for (int y = at.Ymin; y <= at.Ymax; ++y)
      for (int x = at.Xmin; x <= at.Xmax; ++x) {
        const bool in = x >= 0 && x < 640 && y >= 0 && y < 480;
        ASSERT_EQ(img[12 + static_cast<std::size_t>((y - at.Ymin) * w + (x - at.Xmin))],
                  in ? screen[static_cast<std::size_t>(y * 640 + x)] : 0)
            << at.Xmin << "," << at.Ymin << " at " << x << "," << y;
      }
    // Writing an 8-bit block and a monochrome one (odd width, long rows)
    // under each clip: exactly the pixels inside bitmap and clip change.
    for (const kit::rect& clip : clips) {
      for (Byte bits : {Byte{8}, Byte{1}}) {
        kit::imageHeader h;
        h.imWidth = 13;
        h.imHeight = 6;
        h.imBits = bits;
        // Rows are longer than 13 pixels need: 15 bytes instead of 13, or 3 instead of 2. Code
        // that steps by the width rather than by imRowBytes goes wrong from the second row on.
        h.imRowBytes = bits == 8 ? 15 : 3;
        std::vector<Byte> block(12 + std::size_t{h.imRowBytes} * h.imHeight);
        for (std::size_t k = 12; k < block.size(); ++k) block[k] = Byte(k * 37 + 5);
        kit::PutImageHeader(block.data(), h);
        // Each write starts from the same picture, or pixels left by the round before would count
        // as changes.
        std::copy(screen.begin(), screen.end(), port->pixels);
        kit::ClipRect(clip);
        kit::PenColor(201);
        kit::BackColor(202);
        ASSERT_TRUE(kit::WriteImage(at, block.data()));
        kit::ClipRect({0, 0, 0, 0});
        // Mirrors the kit's rule that an all-zero rectangle means no clip.
        const bool clipOn = !(clip.Xmin == 0 && clip.Ymin == 0 && clip.Xmax == 0 && clip.Ymax == 0);
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x) {
            const int ix = x - at.Xmin, iy = y - at.Ymin;
            const bool clipped =
                clipOn && (x < clip.Xmin || x > clip.Xmax || y < clip.Ymin || y > clip.Ymax);
            Byte want = screen[static_cast<std::size_t>(y * 640 + x)];
            // The block's extent comes from its header, 13 x 6 from the top-left corner of the
            // place; the other corner plays no part.
            if (ix >= 0 && ix < h.imWidth && iy >= 0 && iy < h.imHeight && !clipped) {
              const Byte* row = block.data() + 12 + iy * h.imRowBytes;
              // For a monochrome pixel ix = 9, ix >> 3 picks byte 1 and 0x80 >> 1 = 0x40 the bit.
              // A set bit gives the pen colour 201, a clear one the back colour 202.
              want = bits == 8 ? row[ix] : (row[ix >> 3] & (0x80 >> (ix & 7))) ? 201 : 202;
            }
            ASSERT_EQ(port->pixels[y * port->rowBytes + x], want)
                << at.Xmin << "," << at.Ymin << " bits " << int{bits} << " clip " << clip.Xmin
                << " at " << x << "," << y;
          }
      }
    }
  }
}

TEST_F(KitDraw, CopyBlitBetweenPortsAndWithinOne) {
  kit::grafPort* screen = kit::GetPort();
  kit::grafPort* off = kit::CreateBitmap(1, 640, 480);
  ASSERT_NE(off, nullptr);
  kit::SetPort(off);
  kit::PenColor(24);
  kit::PaintRect({1, 1, 639, 479});
  kit::PenColor(15);
  kit::FrameRect({0, 0, 638, 478});
  kit::SetPort(screen);
  EXPECT_EQ(kit::GetPixel(5, 5), 0);  // drawing went to the bitmap
  kit::CopyBlit(off, screen, {0, 0, 639, 479}, {0, 0, 639, 479});
  EXPECT_EQ(kittest::Pixels(screen), kittest::Pixels(off));

  // Overlapping copy inside one port moves the block intact.
  kit::PenColor(0);
  kit::PaintRect({0, 0, 639, 479});
  for (int i = 0; i < 10; ++i) kit::SetPixel(100 + i, 100 + i, 50 + i);
  // Source and target share pixels. A plain copy from the top would put 0 on (104, 104) before
  // reading the 54 stored there.
  kit::CopyBlit(screen, screen, {100, 100, 109, 109}, {103, 104, 112, 113});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kit::GetPixel(103 + i, 104 + i), 50 + i) << i;
  // A copy onto the edge is clipped.
  kit::CopyBlit(screen, screen, {100, 100, 109, 109}, {635, 475, 644, 484});
  EXPECT_EQ(kit::GetPixel(636, 476), 51);  // (101, 101), which the first copy left
  kit::DestroyBitmap(off);
  EXPECT_EQ(kit::GetPort(), screen);
  EXPECT_EQ(kit::QueryError(), 0);
  // A bitmap without width and one of 900 million pixels both give a null pointer, and an error is
  // left to be read.
  EXPECT_EQ(kit::CreateBitmap(1, 0, 480), nullptr);
  EXPECT_EQ(kit::CreateBitmap(1, 30000, 30000), nullptr);
  EXPECT_NE(kit::QueryError(), 0);
  EXPECT_EQ(kit::QueryError(), 0);  // reading clears it
}

TEST_F(KitDraw, StartupPaletteAndWrites) {
  kit::PalType pal;
  kit::ReadPalette(0, 0, 255, pal);
  EXPECT_EQ(pal[15].palRed, 65535);
  EXPECT_EQ(pal[1].palRed, 0);
  // An 8-bit level becomes 16 bits by * 257, which repeats the byte: 255 gives 65535 and 170 gives
  // 43690.
  EXPECT_EQ(pal[1].palBlue, 170 * 257);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(pal[16 + k].palGreen, k * 4096);
  for (int j = 0; j < 128; ++j) {
    // The upper half repeats the lower at half brightness: colour 143 has red 65535 >> 1 = 32767,
    // from colour 15.
    EXPECT_EQ(pal[128 + j].palRed, pal[j].palRed >> 1) << j;
    EXPECT_EQ(pal[128 + j].palBlue, pal[j].palBlue >> 1) << j;
  }
  // The picture colours are the shared definition.
  EXPECT_EQ(pal[40].palBlue, platform::palette::kStartupPalette[40].b);
  kit::palData two[2] = {{1, 2, 3}, {4, 5, 6}};
  // Both ends of the range are included, so 200 to 201 takes two entries.
  kit::WritePalette(0, 200, 201, two);
  kit::palData back[2];
  kit::ReadPalette(0, 200, 201, back);
  EXPECT_EQ(back[1].palBlue, 6);
  EXPECT_EQ(back[0].palRed, 1);
}

TEST_F(KitDraw, PushAndPopGrafixRestorePortAndState) {
  kit::grafPort* screen = kit::GetPort();
  kit::grafPort* off = kit::CreateBitmap(1, 640, 480);
  kit::PenColor(3);
  kit::TextFace(kit::cfBOLD);
  kit::pusharea save;
  kit::PushGrafix(save);
  kit::SetPort(off);
  kit::PenColor(9);
  kit::SetPort(screen);
  kit::PenColor(12);
  kit::RasterOp(kit::zTRANSz);
  kit::ClipRect({1, 1, 2, 2});
  // Undoes the changes made to the screen port since PushGrafix: pen colour, raster operation and
  // clip.
  kit::PopGrafix(save);
  kit::grafPort st;
  kit::GetPenState(st);
  EXPECT_EQ(kit::GetPort(), screen);
  EXPECT_EQ(st.state.pnColor, 3);
  EXPECT_EQ(st.state.txFace, kit::cfBOLD);
  EXPECT_EQ(st.state.rasterOp, kit::zREPz);
  EXPECT_FALSE(st.state.clipOn);
  kit::PenColor(1);
  // st is a copy, so PenColor(1) did not alter it and it can bring back colour 3.
  kit::SetPenState(st);
  kit::GetPenState(st);
  EXPECT_EQ(st.state.pnColor, 3);
  kit::DestroyBitmap(off);
}

TEST_F(KitDraw, HitTestsIncludeTheEdges) {
  const kit::rect r = {10, 20, 30, 40};
  struct Case {
    Integer x, y;
    bool in;
  };
  for (const Case& c : {Case{10, 20, true}, Case{30, 40, true}, Case{31, 40, false},
                        Case{9, 25, false}, Case{20, 41, false}}) {
    EXPECT_EQ(kit::XYInRect(c.x, c.y, r), c.in) << c.x << "," << c.y;
    EXPECT_EQ(kit::PtInRect({c.x, c.y}, r, 1, 1), c.in) << c.x << "," << c.y;
  }
  // At x = 30 an area two pixels wide also covers 31, past the right edge, so the whole area has
  // to fit.
  EXPECT_FALSE(kit::PtInRect({30, 40}, r, 2, 1));  // a 2x1 area sticks out
}

}  // namespace
