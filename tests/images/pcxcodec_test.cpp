#include "images/pcxcodec.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace pcxlab;

namespace {

std::vector<Byte> Encode(std::vector<Byte> row) {
  std::vector<Byte> out;
  EncodePlaneRow(row.data(), static_cast<int>(row.size()), out);
  return out;
}

std::vector<Byte> Decode(const std::vector<Byte>& data, int count, bool* ok = nullptr) {
  ByteSource src(data.data(), data.size());
  std::vector<Byte> line(static_cast<std::size_t>(count), 0xEE);
  const bool r = DecodeLine(src, line.data(), count);
  if (ok) *ok = r;
  return line;
}

}  // namespace

TEST(PcxRunLength, EncodesRunsSinglesAndHighBytes) {
  struct Case {
    const char* what;
    std::vector<Byte> row;
    std::vector<Byte> coded;
  };
  const std::vector<Case> cases = {
      {"single low byte stands for itself", {5}, {5}},
      {"single byte 191 stands for itself", {191}, {191}},
      {"single byte 192 gets a count", {192}, {193, 192}},
      {"single byte 255 gets a count", {255}, {193, 255}},
      {"run of two", {7, 7}, {194, 7}},
      {"mixed", {1, 2, 2, 2, 200, 3}, {1, 195, 2, 193, 200, 3}},
      {"run of 63 at once", std::vector<Byte>(63, 9), {255, 9}},
      {"run of 64 starts again", std::vector<Byte>(64, 9), {255, 9, 9}},
      {"run of 65", std::vector<Byte>(65, 200), {255, 200, 194, 200}},
      {"run of 126", std::vector<Byte>(126, 0), {255, 0, 255, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.row), c.coded) << c.what;
}

TEST(PcxRunLength, NoRunCrossesPlaneRows) {
  // Two plane rows of equal bytes give two runs.
  std::vector<Byte> out;
  const std::vector<Byte> row(4, 3);
  EncodePlaneRow(row.data(), 4, out);
  EncodePlaneRow(row.data(), 4, out);
  EXPECT_EQ(out, (std::vector<Byte>{196, 3, 196, 3}));
}

TEST(PcxRunLength, DecodeCutsRunsAtTheLineEndAndDropsTheirRest) {
  // A run of 5 into a 3-byte line: the next line starts with the byte after
  // the run's value.
  const std::vector<Byte> data = {197, 4, 8, 9, 10};
  ByteSource src(data.data(), data.size());
  Byte line[3];
  ASSERT_TRUE(DecodeLine(src, line, 3));
  EXPECT_EQ(std::vector<Byte>(line, line + 3), (std::vector<Byte>{4, 4, 4}));
  ASSERT_TRUE(DecodeLine(src, line, 3));
  EXPECT_EQ(std::vector<Byte>(line, line + 3), (std::vector<Byte>{8, 9, 10}));
}

TEST(PcxRunLength, CountZeroProducesNothing) {
  EXPECT_EQ(Decode({192, 77, 1, 2}, 2), (std::vector<Byte>{1, 2}));
}

TEST(PcxRunLength, ShortDataFails) {
  bool ok = true;
  Decode({1, 2}, 3, &ok);
  EXPECT_FALSE(ok);
  Decode({1, 2, 195}, 3, &ok);  // a count without its value
  EXPECT_FALSE(ok);
}

TEST(PcxRunLength, RoundTripsEveryByteValueAcrossBlockBoundaries) {
  // Longer than one 1024-byte file block, with runs of every length.
  std::vector<Byte> row;
  for (int rep = 0; rep < 4; ++rep)
    for (int v = 0; v < 256; ++v)
      for (int k = 0; k <= (v + rep) % 70; ++k) row.push_back(static_cast<Byte>(v));
  const std::vector<Byte> coded = Encode(row);
  ASSERT_GT(coded.size(), std::size_t{kFileBlock});
  EXPECT_EQ(Decode(coded, static_cast<int>(row.size())), row);
}

TEST(PcxRunLength, FileSourceReadsInBlocksAndReportsErrors) {
  struct Ctx {
    std::vector<Byte> data;
    std::size_t pos = 0;
    int calls = 0;
    int failAt = -1;
  } ctx;
  ctx.data.resize(3000);
  std::iota(ctx.data.begin(), ctx.data.end(), 0);
  for (auto& b : ctx.data) b &= 0x3F;  // literals only
  auto read = [](void* p, Byte* buf, int want, int& got) {
    auto& c = *static_cast<Ctx*>(p);
    if (c.calls++ == c.failAt) return false;
    EXPECT_EQ(want, kFileBlock);
    got = static_cast<int>(std::min<std::size_t>(want, c.data.size() - c.pos));
    std::copy_n(c.data.begin() + static_cast<long>(c.pos), got, buf);
    c.pos += static_cast<std::size_t>(got);
    return true;
  };
  {
    ByteSource src(read, &ctx);
    std::vector<Byte> line(3000);
    ASSERT_TRUE(DecodeLine(src, line.data(), 3000));
    EXPECT_EQ(line, ctx.data);
    EXPECT_EQ(ctx.calls, 3);
  }
  ctx = Ctx{ctx.data, 0, 0, 1};
  ByteSource src(read, &ctx);
  std::vector<Byte> line(3000);
  EXPECT_FALSE(DecodeLine(src, line.data(), 3000));
  EXPECT_TRUE(src.failed());
}

TEST(PcxHeader, FieldsSitAtTheirOffsets) {
  pcxHead h;
  h.pcxWndo = {-2, 3, 639, 479};
  h.pcxResX = 0x1234;
  h.pcxColor[0] = 0xAA;
  h.pcxColor[47] = 0xBB;
  h.pcxPlanes = 4;
  h.pcxRowBytes = 640;
  h.pcxPalInfo = 1;
  h.pcxSizeX = 640;
  h.pcxSizeY = 480;
  h.pcxMW[11] = 0xCC;
  Byte raw[kHeadSize];
  PutHead(raw, h);
  EXPECT_EQ(raw[0], 10);
  EXPECT_EQ(raw[1], 5);
  EXPECT_EQ(raw[2], 1);
  EXPECT_EQ(raw[3], 8);
  EXPECT_EQ(GetLE16(raw + 4), 0xFFFE);
  EXPECT_EQ(GetLE16(raw + 8), 639);
  EXPECT_EQ(GetLE16(raw + 10), 479);
  EXPECT_EQ(GetLE16(raw + 12), 0x1234);
  EXPECT_EQ(raw[16], 0xAA);
  EXPECT_EQ(raw[63], 0xBB);
  EXPECT_EQ(raw[65], 4);
  EXPECT_EQ(GetLE16(raw + 66), 640);
  EXPECT_EQ(GetLE16(raw + 68), 1);
  EXPECT_EQ(GetLE16(raw + 70), 640);
  EXPECT_EQ(GetLE16(raw + 72), 480);
  EXPECT_EQ(raw[127], 0xCC);
  pcxHead back;
  GetHead(raw, back);
  EXPECT_EQ(back.pcxWndo.Xmin, -2);
  EXPECT_EQ(PcxWidth(back), 642);
  EXPECT_EQ(PcxHeight(back), 477);
  EXPECT_EQ(back.pcxMW[11], 0xCC);
}

TEST(PcxHeader, DecodableOnlyWhenTheLineFits) {
  struct Case {
    const char* what;
    void (*change)(pcxHead&);
    bool ok;
  };
  const Case cases[] = {
      {"plain 8-bit picture", [](pcxHead&) {}, true},
      {"manufacturer not 10", [](pcxHead& h) { h.pcxManf = 11; }, false},
      {"encoding not 1", [](pcxHead& h) { h.pcxEncode = 0; }, false},
      {"zero width", [](pcxHead& h) { h.pcxWndo.Xmax = h.pcxWndo.Xmin - 1; }, false},
      {"negative height", [](pcxHead& h) { h.pcxWndo.Ymax = -5; }, false},
      {"zero row bytes", [](pcxHead& h) { h.pcxRowBytes = 0; }, false},
      {"zero planes", [](pcxHead& h) { h.pcxPlanes = 0; }, false},
      {"row shorter than width", [](pcxHead& h) { h.pcxRowBytes = 8; }, false},
      {"line of exactly 2048", [](pcxHead& h) { h.pcxRowBytes = 512, h.pcxPlanes = 4; }, true},
      {"line over 2048", [](pcxHead& h) { h.pcxRowBytes = 2050; }, false},
      {"monochrome 1 bit", [](pcxHead& h) { h.pcxBits = 1, h.pcxRowBytes = 2; }, true},
  };
  for (const Case& c : cases) {
    pcxHead h;
    h.pcxWndo = {0, 0, 9, 9};
    h.pcxRowBytes = 10;
    c.change(h);
    EXPECT_EQ(HeadIsDecodable(h), c.ok) << c.what;
  }
}

TEST(PcxPicture, EncodeDecodeKeepsPixelsWindowAndPalette) {
  const int w = 7, h = 5;  // odd width: rows are padded to 8 bytes
  std::vector<Byte> px(w * h);
  for (int i = 0; i < w * h; ++i) px[static_cast<std::size_t>(i)] = static_cast<Byte>(i * 37);
  std::array<Byte, kPalBytes> pal{};
  for (int i = 0; i < kPalBytes; ++i) pal[static_cast<std::size_t>(i)] = static_cast<Byte>(255 - i);
  const std::vector<Byte> file = EncodePicture8(px.data(), w, h, pal.data(), 10, 20);
  DecodedPicture d;
  ASSERT_TRUE(DecodePicture(file.data(), file.size(), d));
  EXPECT_EQ(d.head.pcxRowBytes, 8);
  EXPECT_EQ(d.head.pcxWndo.Xmin, 10);
  EXPECT_EQ(d.head.pcxWndo.Ymax, 24);
  EXPECT_EQ(d.pixels, px);
  ASSERT_TRUE(d.hasPalette);
  EXPECT_EQ(d.palette, pal);
  EXPECT_EQ(d.head.pcxColor[5], pal[5]);

  // Without the palette and with the data cut short.
  const std::vector<Byte> bare = EncodePicture8(px.data(), w, h, nullptr);
  ASSERT_TRUE(DecodePicture(bare.data(), bare.size(), d));
  EXPECT_FALSE(d.hasPalette);
  EXPECT_FALSE(DecodePicture(bare.data(), bare.size() - 1, d));
}
