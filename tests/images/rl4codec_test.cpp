/*
 * Checks the RL4 picture format from the inside out: the two nibble decoders, the header of a
 * compressed block, then whole files made by the writer and read back by the parser. Pictures are
 * lists of 16-colour blocks, each with its own target position, and the parser adds a base colour
 * to the pixels it returns. Damaged files are part of the contract: parsing reports failure but
 * keeps the complete blocks found before the damage. UnCompress leaves its result in the shared
 * CompBuf and CompBufSize, so a later call replaces it.
 */
#include "images/rl4codec.h"

#include <gtest/gtest.h>

#include <random>

using namespace vxbgp;

namespace {

// Makes runs of seed + 1 equal pixels, starting at colour seed: seed 3 gives 3, 3, 3, 3, 4 and so
// on, wrapped to four bits. The right and bottom of the target stay 0, because the parsed target
// shows them derived from the position and size.
RL4SourceBlock Block(int x, int y, int w, int h, int seed) {
  RL4SourceBlock b;
  b.target = {static_cast<Integer>(x), static_cast<Integer>(y), 0, 0};
  b.width = w;
  b.height = h;
  for (int i = 0; i < w * h; ++i)
    b.pixels.push_back(static_cast<Byte>((i / (seed + 1) + seed) & 15));
  return b;
}

std::array<Word, 48> SomePalette() {
  std::array<Word, 48> p{};
  // The largest value is 47 * 1365 = 64155, so no entry overflows a word and all 48 differ.
  for (int i = 0; i < 48; ++i) p[static_cast<std::size_t>(i)] = static_cast<Word>(i * 1365);
  return p;
}

}  // namespace

TEST(RL4Compression, DecodersFollowTheNibbleRules) {
  Byte out[40] = {};
  // 0x31: 4 pixels of colour 1; 0x0F: 1 pixel of 15; offset 32.
  const Byte rle[] = {0x31, 0x0F};
  ASSERT_TRUE(UnCompressRLE4(rle, 2, 5, 32, out));
  EXPECT_EQ(std::vector<Byte>(out, out + 5), (std::vector<Byte>{33, 33, 33, 33, 47}));
  // Low nibble first.
  const Byte four[] = {0x21, 0xF0};
  ASSERT_TRUE(UnCompress4BIT(four, 2, 3, 32, out));
  EXPECT_EQ(std::vector<Byte>(out, out + 3), (std::vector<Byte>{33, 34, 32}));
  // A run of 16 when only 3 are wanted stops there; short data fails.
  const Byte longRun[] = {0xF5};
  EXPECT_TRUE(UnCompressRLE4(longRun, 1, 3, 0, out));
  EXPECT_FALSE(UnCompressRLE4(longRun, 1, 17, 0, out));
  EXPECT_FALSE(UnCompress4BIT(four, 2, 5, 0, out));
}

TEST(RL4Compression, UnCompressChecksTheHeader) {
  // The header takes five bytes: the kind, then the uncompressed and the compressed size, both low
  // byte first. The compressed size counts the header too, so one data byte makes 6. That byte,
  // 0x32, is four pixels of colour 2, stored as 34 with the offset.
  std::vector<Byte> data = {Comp_RLE4, 4, 0, 6, 0, 0x32};
  ASSERT_TRUE(UnCompress(data.data(), data.size(), 32));
  EXPECT_EQ(CompBufSize, 4);
  EXPECT_EQ(CompBuf[3], 34);
  EXPECT_EQ(DataUSize(data.data()), 4);
  EXPECT_EQ(DataCSize(data.data()), 6);
  struct Case {
    const char* what;
    std::vector<Byte> data;
  };
  const Case bad[] = {
      {"stored blocks are not decoded", {Comp_None, 1, 0, 6, 0, 5}},
      {"unknown kind", {7, 1, 0, 6, 0, 5}},
      {"compressed size below its header", {Comp_RLE4, 1, 0, 4, 0, 5}},
      {"compressed size past the data", {Comp_RLE4, 1, 0, 9, 0, 5}},
      {"uncompressed size past the buffer", {Comp_RLE4, 0xFF, 0xFF, 6, 0, 5}},
      {"too little data for the size", {Comp_RLE4, 20, 0, 6, 0, 0x32}},
      {"header cut", {Comp_RLE4, 1, 0}},
  };
  for (const Case& c : bad) {
    EXPECT_FALSE(UnCompress(c.data.data(), c.data.size(), 0)) << c.what;
    // A failed call must leave the buffer marked empty. The first case starts with the 4 left by
    // the success above, so it proves that the size is really reset.
    EXPECT_EQ(CompBufSize, 0) << c.what;
  }
}

TEST(RL4File, WriterAndParserAgreeForBothCompressions) {
  const std::array<Word, 48> pal = SomePalette();
  // The second block has 33 * 7 = 231 pixels, an odd number, so packing two to a byte leaves half
  // a byte over. The third lies partly off the screen, and its negative position must survive the
  // signed words of the file.
  const std::vector<RL4SourceBlock> blocks = {Block(0, 0, 64, 48, 0), Block(100, 50, 33, 7, 3),
                                              Block(-5, 470, 20, 20, 6)};
  for (Byte comp : {Comp_RLE4, Comp_4BIT, Comp_None}) {
    const std::vector<Byte> file = WriteRL4(kKindFull, &pal, blocks, comp);
    ASSERT_FALSE(file.empty());
    RL4Picture p;
    ASSERT_TRUE(ParseRL4(file.data(), file.size(), 32, p)) << int{comp};
    EXPECT_EQ(p.kind, kKindFull);
    ASSERT_TRUE(p.hasPalette);
    EXPECT_EQ(p.palette, pal);
    ASSERT_EQ(p.blocks.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const RL4Block& b = p.blocks[i];
      EXPECT_EQ(b.target.Xmin, blocks[i].target.Xmin);
      EXPECT_EQ(b.target.Ymin, blocks[i].target.Ymin);
      EXPECT_EQ(b.target.Xmax, blocks[i].target.Xmin + blocks[i].width);
      EXPECT_EQ(b.target.Ymax, blocks[i].target.Ymin + blocks[i].height);
      EXPECT_EQ(b.head.imWidth, blocks[i].width);
      EXPECT_EQ(b.head.imHeight, blocks[i].height);
      ASSERT_EQ(b.pixels.size(), blocks[i].pixels.size());
      // The source holds colours 0 to 15, and the parser was given 32 as the base.
      for (std::size_t k = 0; k < b.pixels.size(); ++k)
        ASSERT_EQ(b.pixels[k], blocks[i].pixels[k] + 32) << "block " << i << " pixel " << k;
    }
  }
}

TEST(RL4File, WriterPicksTheShorterCompression) {
  RL4SourceBlock flat = Block(0, 0, 64, 10, 0);
  // 640 equal pixels take 40 run bytes against 320 bytes at four bits each. In the noisy block
  // each pixel needs a run byte of its own, 640 against the same 320, so the choice flips.
  std::fill(flat.pixels.begin(), flat.pixels.end(), 3);
  const RL4SourceBlock noisy = Block(0, 0, 64, 10, 0);  // colour changes every pixel
  const auto kindOf = [](const RL4SourceBlock& b) {
    // Without a palette, the compression kind follows the two leading bytes, the 8-byte target and
    // the image header.
    return WriteRL4(kKindFull, nullptr, {b})[2 + 8 + kImageHeadSize];
  };
  EXPECT_EQ(kindOf(flat), Comp_RLE4);
  EXPECT_EQ(kindOf(noisy), Comp_4BIT);
}

TEST(RL4File, SplitFullScreenIntoBlocksThatFit) {
  std::vector<Byte> px(640 * 480);
  for (std::size_t i = 0; i < px.size(); ++i)
    px[i] = static_cast<Byte>((i / 640 + i % 640 / 40) & 15);
  // 640 * 480 is 307200 pixels, far more than the 16-bit size in a block header can state, so one
  // block cannot hold the picture.
  const std::vector<RL4SourceBlock> blocks = SplitIntoBlocks(px.data(), 640, 480);
  ASSERT_GT(blocks.size(), 1u);
  const std::vector<Byte> file = WriteRL4(kKindFull, nullptr, blocks);
  ASSERT_FALSE(file.empty());
  RL4Picture p;
  ASSERT_TRUE(ParseRL4(file.data(), file.size(), 0, p));
  // The fill value is no valid colour here, so a strip that no block covers would show in the
  // comparison.
  std::vector<Byte> back(640 * 480, 0xEE);
  // Placing a block by its row alone works because the blocks are expected to span the full width
  // from column 0.
  for (const RL4Block& b : p.blocks)
    std::copy(b.pixels.begin(), b.pixels.end(), back.begin() + b.target.Ymin * 640);
  EXPECT_EQ(back, px);
  // A block bigger than the buffer is refused by the writer.
  EXPECT_TRUE(WriteRL4(kKindFull, nullptr, {Block(0, 0, 640, 480, 0)}).empty());
}

TEST(RL4File, DamageKeepsTheBlocksBeforeIt) {
  const std::vector<RL4SourceBlock> blocks = {Block(0, 0, 16, 4, 0), Block(0, 4, 16, 4, 1)};
  const std::vector<Byte> good = WriteRL4(kKindFull, nullptr, blocks, Comp_RLE4);
  // Steps over the first block to where the second begins. DataCSize already includes the five
  // header bytes of the compressed data, so they are not added again.
  const std::size_t second =
      2 + 8 + kImageHeadSize + DataCSize(good.data() + 2 + 8 + kImageHeadSize);
  const std::size_t imageHead2 = second + 8, compHead2 = imageHead2 + kImageHeadSize;

  struct Case {
    const char* what;
    // The changes are plain function pointers, so the lambdas cannot capture the offsets and get
    // them as arguments: ih is the second image header, ch its compression header.
    void (*change)(std::vector<Byte>&, std::size_t ih, std::size_t ch);
    std::size_t blocksKept;
  };
  // Damage in the second block must leave the first one usable, so 1 is kept. Without the 8-byte
  // end marker both blocks are whole, yet the parse still counts as failed. Cutting at ch + 7
  // leaves the five header bytes and two bytes of data.
  const Case cases[] = {
      {"end marker missing",
       [](std::vector<Byte>& f, std::size_t, std::size_t) { f.erase(f.end() - 8, f.end()); }, 2},
      {"cut inside the second block's data",
       [](std::vector<Byte>& f, std::size_t, std::size_t ch) { f.resize(ch + 7); }, 1},
      {"cut inside the second image header",
       [](std::vector<Byte>& f, std::size_t ih, std::size_t) { f.resize(ih + 3); }, 1},
      {"4-bit planes in the image header",
       [](std::vector<Byte>& f, std::size_t ih, std::size_t) { f[ih + 8] = 4; }, 1},
      {"zero height", [](std::vector<Byte>& f, std::size_t ih, std::size_t) { f[ih + 2] = 0; }, 1},
      {"row bytes below width",
       [](std::vector<Byte>& f, std::size_t ih, std::size_t) { f[ih + 6] = 2; }, 1},
      {"uncompressed size smaller than the image",
       [](std::vector<Byte>& f, std::size_t, std::size_t ch) { f[ch + 1] = 10; }, 1},
      {"uncompressed size past the buffer",
       [](std::vector<Byte>& f, std::size_t ih, std::size_t ch) {
         f[ih + 2] = 0xFF, f[ih + 3] = 0x7F;  // height 32767
         f[ch + 1] = 0xF0, f[ch + 2] = 0xFF;
       },
       1},
      {"unknown compression", [](std::vector<Byte>& f, std::size_t, std::size_t ch) { f[ch] = 9; },
       1},
      {"compressed size past the file",
       [](std::vector<Byte>& f, std::size_t, std::size_t ch) { f[ch + 4] = 0x7F; }, 1},
      {"palette flag without a palette",
       [](std::vector<Byte>& f, std::size_t, std::size_t) {
         f.assign({1, 1, 0, 0});
       },
       0},
      {"only a kind byte", [](std::vector<Byte>& f, std::size_t, std::size_t) { f.resize(1); }, 0},
      {"empty file", [](std::vector<Byte>& f, std::size_t, std::size_t) { f.clear(); }, 0},
  };
  for (const Case& c : cases) {
    std::vector<Byte> f = good;
    c.change(f, imageHead2, compHead2);
    RL4Picture p;
    EXPECT_FALSE(ParseRL4(f.data(), f.size(), 32, p)) << c.what;
    EXPECT_EQ(p.blocks.size(), c.blocksKept) << c.what;
  }
}

TEST(RL4File, TileNeedsATileableFirstBlock) {
  std::vector<Byte> f = WriteRL4(kKindTile, nullptr, {Block(0, 0, 64, 48, 0)});
  RL4Picture p;
  EXPECT_TRUE(ParseRL4(f.data(), f.size(), 32, p));
  EXPECT_EQ(p.kind, kKindTile);
  f = WriteRL4(kKindTile, nullptr, {});  // no block to repeat
  EXPECT_FALSE(ParseRL4(f.data(), f.size(), 32, p));
  // The bottom edge is -60 + 48 = -12, so the first block ends above the screen, and a tile
  // picture is refused for it.
  f = WriteRL4(kKindTile, nullptr, {Block(0, -60, 64, 48, 0)});  // Ymax -12
  EXPECT_FALSE(ParseRL4(f.data(), f.size(), 32, p));
  // p held a block after the first parse, so an empty list here shows that old blocks do not
  // linger when a later parse fails.
  EXPECT_TRUE(p.blocks.empty());
  // The same empty picture is a valid full picture that draws nothing.
  f = WriteRL4(kKindFull, nullptr, {});
  EXPECT_TRUE(ParseRL4(f.data(), f.size(), 32, p));
  EXPECT_TRUE(p.blocks.empty());
}

// Whatever the damage, every block handed on holds exactly the pixels its
// image header promises (the drawing relies on it).
TEST(RL4File, DamagedFilesOnlyGiveWholeBlocks) {
  const std::array<Word, 48> pal = SomePalette();
  const std::vector<Byte> good =
      WriteRL4(kKindFull, &pal, {Block(0, 0, 30, 20, 0), Block(50, 60, 17, 9, 2)}, Comp_RLE4);
  std::mt19937 rng(99);
  for (int round = 0; round < 500; ++round) {
    std::vector<Byte> f = good;
    // Changes one to three bytes anywhere. The fixed seed above makes each round repeatable.
    for (int k = 0; k < 1 + round % 3; ++k) f[rng() % f.size()] = static_cast<Byte>(rng());
    if (round % 4 == 0) f.resize(rng() % f.size());
    RL4Picture p;
    // The result is ignored on purpose: a changed pixel byte can still make a valid file, so
    // either answer is fine as long as the blocks are whole.
    ParseRL4(f.data(), f.size(), 32, p);
    for (const RL4Block& b : p.blocks) {
      // The count goes by the row bytes and not by the width, since a row may be longer than its
      // visible part.
      ASSERT_EQ(b.pixels.size(), std::size_t{b.head.imRowBytes} * b.head.imHeight) << round;
      ASSERT_GE(b.head.imRowBytes, b.head.imWidth) << round;
    }
  }
}
