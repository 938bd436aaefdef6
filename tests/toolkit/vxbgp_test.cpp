/*
 * Writes small background files, loads them with LoadBGP or LoadRL4, and compares ScreenB and the
 * palette with values computed from the same source data. The fixture fills ScreenB with a known
 * value and saves the palette first, so a test can tell what a load changed from what it left
 * alone. Picture values 0..15 are expected at 32..47, with half-bright colours 128 entries higher.
 * ConvertPal is also called directly, on a palette in memory.
 */
#include "toolkit/vxbgp.h"

#include "images/pcxcodec.h"
#include "toolkit/screens_fixture.h"

using namespace vxbgp;
using pictest::ScreensTest;
namespace kit = platform::kit;

namespace {

// The value lies outside 32..47 and differs from the plain background's 15 and 24, so an untouched
// pixel cannot pass for a drawn one.
constexpr Byte kOld = 5;  // what ScreenB holds before a background is drawn

// Makes diagonal steps three columns wide and two rows high, so a shifted or wrongly wrapped row
// shows up. With seed 0 and width 64, pixel (7, 5) is 7 / 3 + 5 / 2 = 4, which appears on screen
// as 36. The target's maximum corner stays 0; the size is carried by width and height.
RL4SourceBlock Block(int x, int y, int w, int h, int seed) {
  RL4SourceBlock b;
  b.target = {static_cast<Integer>(x), static_cast<Integer>(y), 0, 0};
  b.width = w;
  b.height = h;
  for (int i = 0; i < w * h; ++i)
    b.pixels.push_back(static_cast<Byte>((i % w / 3 + i / w / 2 + seed) & 15));
  return b;
}

// Three words per colour, in the order red, green, blue. The seed makes two palettes differ at the
// same index: colour 8's red is 25 * 1300 = 32500 for seed 1 and 31 * 1300 = 40300 for seed 7.
// Large sums wrap to 16 bits, as with seed 7 from index 44 on.
std::array<Word, 48> Palette16(int seed) {
  std::array<Word, 48> p{};
  for (int i = 0; i < 48; ++i)
    p[static_cast<std::size_t>(i)] = static_cast<Word>((i + seed) * 1300);
  return p;
}

bool IsPlainBackground(const kit::grafPort* b) {
  return pictest::Pixel(b, 0, 0) == 15 && pictest::Pixel(b, 320, 240) == 24 &&
         pictest::Pixel(b, 638, 240) == 15 && pictest::Pixel(b, 639, 479) == 24;
}

}  // namespace

// The base set-up runs before ScreenB is read and filled. A test that loads several files must
// refill ScreenB itself if leftovers could hide a failed draw.
class Backgrounds : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    back_ = vxbutton::ScreenB;
    pictest::FillPort(back_, kOld);
    ReadPal(before_);
  }
  // Every pixel of ScreenB is the tile's, repeated from (0, 0).
  void ExpectTiled(const RL4SourceBlock& t, int offset) {
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int want = t.pixels[static_cast<std::size_t>(y % t.height * t.width + x % t.width)];
        // The counter advances only on a mismatch, and only the first three are reported, so a
        // wholly wrong screen does not flood the log.
        if (pictest::Pixel(back_, x, y) != want + offset && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
  }
  kit::grafPort* back_ = nullptr;
  kit::PalType before_;
};

// The third block starts at (630, 470) and is 20 x 20, so only its 10 x 10 corner is on screen.
// This checks clipping at the right and bottom edges.
TEST_F(Backgrounds, FullPictureBlocksLandInTheirRectanglesOnly) {
  const std::vector<RL4SourceBlock> blocks = {Block(0, 0, 64, 48, 0), Block(300, 100, 33, 7, 4),
                                              Block(630, 470, 20, 20, 9)};
  const auto pal = Palette16(1);
  PutFile("BGP/PIC.BGP", WriteRL4(kKindFull, &pal, blocks));
  LoadBGP("pic.bgp");
  EXPECT_EQ(kit::GetPort(), vxbutton::ScreenP);
  int inside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      int want = kOld;
      for (const RL4SourceBlock& b : blocks) {
        const int bx = x - b.target.Xmin, by = y - b.target.Ymin;
        if (bx >= 0 && by >= 0 && bx < b.width && by < b.height)
          want = b.pixels[static_cast<std::size_t>(by * b.width + bx)] + 32;
      }
      // Drawn values are 32..47 and can never equal kOld, so this counts exactly the covered
      // pixels: 3072 + 231 + 100 = 3403.
      inside += want != kOld;
      ASSERT_EQ(pictest::Pixel(back_, x, y), want) << x << ", " << y;
    }
  EXPECT_EQ(inside, 64 * 48 + 33 * 7 + 10 * 10);
  kit::PalType now;
  ReadPal(now);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(now[32 + c].palRed, pal[3 * c]);
    EXPECT_EQ(now[32 + c].palBlue, pal[3 * c + 2]);
    EXPECT_EQ(now[160 + c].palGreen, pal[3 * c + 1] >> 1);
  }
  // 31, 48, 159 and 176 are the direct neighbours of the two ranges that change, so a range one
  // entry too long fails here.
  for (int e : {0, 15, 31, 48, 127, 159, 176, 255}) EXPECT_TRUE(SameEntry(now[e], before_[e])) << e;
}

TEST_F(Backgrounds, TilesRepeatOverTheWholeScreen) {
  // 64 x 48 fills 10 x 10 copies exactly; 100 x 30 is cut at x = 640.
  for (const RL4SourceBlock& tile : {Block(0, 0, 64, 48, 3), Block(0, 0, 100, 30, 7)}) {
    // Without the refill, the first tile's pixels could stand in for parts the second one failed
    // to draw.
    pictest::FillPort(back_, kOld);
    PutFile("BGP/T.BGT", WriteRL4(kKindTile, nullptr, {tile}));
    LoadBGP("T.BGT");
    ExpectTiled(tile, 32);
  }
  kit::PalType now;
  ReadPal(now);
  for (int e = 0; e < 256; ++e) EXPECT_TRUE(SameEntry(now[e], before_[e])) << "no palette: " << e;
}

TEST_F(Backgrounds, PcxTileMovesOnlyItsLowValues) {
  // Values 0..15 become 32..47; 16 and more keep their value.
  const int w = 24, h = 16;
  std::vector<Byte> px(w * h);
  // Every third pixel is 90..96 and the rest are 0..15, which mixes values that must move with
  // values that must stay.
  for (int i = 0; i < w * h; ++i)
    px[static_cast<std::size_t>(i)] = static_cast<Byte>(i % 3 ? i % 16 : 90 + i % 7);
  std::array<Byte, pcxlab::kPalBytes> rgb{};
  for (int i = 0; i < pcxlab::kPalBytes; ++i)
    rgb[static_cast<std::size_t>(i)] = static_cast<Byte>(i * 5 + 1);
  // The window offset (40, 50) must not shift the tiling, which is still expected to start at (0,
  // 0).
  PutFile("BGP/TILE1.PCC", pcxlab::EncodePicture8(px.data(), w, h, rgb.data(), 40, 50));
  LoadBGP("TILE1.PCC");
  EXPECT_EQ(kit::GetPort(), vxbutton::ScreenP);
  // The tile repeats one pixel short of its size: each copy covers the
  // last column and row of the one before.
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 3) {
      // The periods are 23 columns and 15 rows, so x = 23 shows column 0 again, not column 23. The
      // steps 3 and 7 share no factor with 23 and 15, so the sparse scan still reaches every
      // position of the tile.
      const Byte v = px[static_cast<std::size_t>(y % (h - 1) * w + x % (w - 1))];
      ASSERT_EQ(pictest::Pixel(back_, x, y), v < 16 ? v + 32 : v) << x << ", " << y;
    }
  kit::PalType now;
  ReadPal(now);
  // Byte 15 is colour 5's red, 15 * 5 + 1 = 76. It becomes 76 * 256 = 19456, and half of that,
  // 9728, in the copy.
  EXPECT_EQ(now[32 + 5].palRed, rgb[15] << 8);   // header colour 5
  EXPECT_EQ(now[160 + 5].palRed, rgb[15] << 7);  // its half-bright copy
  EXPECT_TRUE(SameEntry(now[90], before_[90]));  // the trailing palette is not used
}

TEST_F(Backgrounds, SecondBackgroundKeepsPaletteChangesOutsideItsEntries) {
  const auto palA = Palette16(1), palB = Palette16(7);
  PutFile("BGP/A.BGP", WriteRL4(kKindFull, &palA, {Block(0, 0, 8, 8, 0)}));
  PutFile("BGP/B.BGP", WriteRL4(kKindFull, &palB, {Block(0, 0, 8, 8, 1)}));
  LoadBGP("A.BGP");
  const kit::palData mine{111, 222, 333};
  // Entry 60 is outside both ranges a background sets, so the second load must leave this colour
  // in place instead of restoring an older palette.
  kit::WritePalette(0, 60, 60, &mine);
  LoadBGP("B.BGP");
  kit::PalType now;
  ReadPal(now);
  EXPECT_TRUE(SameEntry(now[60], mine));
  EXPECT_EQ(now[40].palRed, palB[3 * 8]);
}

TEST_F(Backgrounds, NoUsablePictureGivesThePlainBackground) {
  // A directory with a picture's name exists but cannot be read as one, unlike the missing file
  // below.
  std::filesystem::create_directories(dir_ / "BGP" / "SUB.BGP");
  PutFile("BGP/BAD.PCC", {1, 2, 3});
  PutFile("BGP/EMPTY.BGP", {});
  for (const char* name : {"", "SUB.BGP", "MISSING.BGP", "BAD.PCC", "EMPTY.BGP"}) {
    pictest::FillPort(back_, kOld);
    LoadBGP(name);
    EXPECT_TRUE(IsPlainBackground(back_)) << '"' << name << '"';
    EXPECT_EQ(kit::GetPort(), vxbutton::ScreenP) << name;
  }
}

TEST_F(Backgrounds, DamagedRL4DrawsWhatWasReadOverThePlainBackground) {
  const auto pal = Palette16(2);
  const RL4SourceBlock first = Block(100, 100, 16, 8, 0);
  std::vector<Byte> file = WriteRL4(kKindFull, &pal, {first, Block(200, 200, 50, 50, 1)});
  file.resize(file.size() - 30);  // inside the second block's data
  PutFile("BGP/CUT.BGP", file);
  // Called directly because the result matters here: it reports failure although part of the
  // picture has been drawn.
  EXPECT_FALSE(LoadRL4("BGP\\CUT.BGP", 32, true));
  EXPECT_TRUE(IsPlainBackground(back_));
  EXPECT_EQ(pictest::Pixel(back_, 100, 100), first.pixels[0] + 32);
  EXPECT_EQ(pictest::Pixel(back_, 115, 107), first.pixels.back() + 32);
  // The cut block's own corner still shows the plain background, so an incomplete block is not
  // drawn there.
  EXPECT_EQ(pictest::Pixel(back_, 200, 200), 24);
  kit::PalType now;
  ReadPal(now);
  EXPECT_EQ(now[33].palRed, pal[3]);  // the palette was whole
  // A damaged tile whose first block is whole is still tiled.
  const RL4SourceBlock tile = Block(0, 0, 32, 32, 5);
  file = WriteRL4(kKindTile, nullptr, {tile, Block(0, 0, 40, 40, 0)});
  file.resize(file.size() - 20);
  PutFile("BGP/CUT.BGT", file);
  LoadBGP("CUT.BGT");
  ExpectTiled(tile, 32);
}

TEST_F(Backgrounds, ConvertPalPlacesSixteenColoursWithoutWritingTheHardware) {
  kit::PalType p;
  for (int c = 0; c < 256; ++c) p[c] = {Word(c + 1), Word(c + 2), Word(c + 3)};
  // The first sixteen entries are the source colours. Afterwards they sit at 32..47 with halves at
  // 160..175, and the checked entries elsewhere, including entry 0, hold the current hardware
  // colours.
  ConvertPal(p, 32, true);
  kit::PalType now;
  ReadPal(now);
  for (int e = 0; e < 256; ++e) EXPECT_TRUE(SameEntry(now[e], before_[e])) << e;
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(p[32 + c].palRed, c + 1);
    EXPECT_EQ(p[160 + c].palBlue, (c + 3) >> 1);
  }
  EXPECT_TRUE(SameEntry(p[0], before_[0]));
  EXPECT_TRUE(SameEntry(p[48], before_[48]));
  EXPECT_TRUE(SameEntry(p[176], before_[176]));
  kit::PalType q;
  std::copy(std::begin(p), std::end(p), std::begin(q));
  // With false, no half-bright copies are made, so entry 64 + 128 = 192 keeps the hardware colour.
  // The source is now p's first entries, which the first call replaced.
  ConvertPal(q, 64, false);
  EXPECT_TRUE(SameEntry(q[64], p[0]));
  EXPECT_TRUE(SameEntry(q[192], before_[192]));
}
