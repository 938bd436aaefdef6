#include "images/pcxcodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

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

// ---- The word-at-a-time coders against plain byte-by-byte ones ------------------

namespace {

// One byte at a time, as the format is written down.
std::vector<Byte> PlainEncode(const std::vector<Byte>& row) {
  std::vector<Byte> out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 63 && row[i + run] == row[i]) ++run;
    if (run > 1 || row[i] >= 192) out.push_back(static_cast<Byte>(192 + run));
    out.push_back(row[i]);
    i += run;
  }
  return out;
}

std::vector<Byte> PlainDecode(const std::vector<Byte>& data, std::size_t count) {
  std::vector<Byte> line;
  std::size_t at = 0;
  while (line.size() < count && at < data.size()) {
    const Byte b = data[at++];
    if (b >= 192) {
      if (at == data.size()) break;
      const Byte v = data[at++];
      for (int k = 0; k < (b & 63) && line.size() < count; ++k) line.push_back(v);
    } else {
      line.push_back(b);
    }
  }
  return line;
}

// Rows made to hit the coders' word boundaries: runs and stretches of single
// bytes of every length around 8, 16, 63 and 64, low and high bytes, at
// every offset from the row's start and running into its end.
std::vector<std::vector<Byte>> AwkwardRows() {
  std::vector<std::vector<Byte>> rows;
  const int lengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 62, 63, 64, 65, 71, 72, 126, 127, 128};
  const Byte values[] = {0, 5, 191, 192, 193, 255};
  for (int lead = 0; lead < 10; ++lead)
    for (int len : lengths)
      for (Byte v : values)
        for (int tail : {0, 1, 8, 9}) {
          std::vector<Byte> row;
          for (int k = 0; k < lead; ++k) row.push_back(static_cast<Byte>(10 + k));
          row.insert(row.end(), static_cast<std::size_t>(len), v);
          for (int k = 0; k < tail; ++k) row.push_back(static_cast<Byte>(k % 2 ? 200 : 20 + k));
          rows.push_back(row);
        }
  // Stretches of distinct low bytes broken by one high byte or one pair.
  for (int len = 1; len <= 40; ++len)
    for (int breakAt = 0; breakAt < len; ++breakAt) {
      std::vector<Byte> row(static_cast<std::size_t>(len));
      for (int k = 0; k < len; ++k)
        row[static_cast<std::size_t>(k)] = static_cast<Byte>(k * 3 % 190);
      std::vector<Byte> high = row, pair = row;
      high[static_cast<std::size_t>(breakAt)] = 0xC0;
      if (breakAt + 1 < len) pair[static_cast<std::size_t>(breakAt + 1)] = pair[breakAt];
      rows.push_back(row);
      rows.push_back(high);
      rows.push_back(pair);
    }
  // Random rows of odd and even widths, from all-distinct to nearly flat.
  std::mt19937 rng(99);
  for (int width = 1; width <= 700; width += (width < 40 ? 1 : 37))
    for (int flat : {0, 2, 8, 30}) {
      std::vector<Byte> row(static_cast<std::size_t>(width));
      Byte v = 0;
      for (Byte& b : row) {
        if (flat == 0 || rng() % static_cast<unsigned>(flat) == 0) v = static_cast<Byte>(rng());
        b = v;
      }
      rows.push_back(row);
    }
  return rows;
}

}  // namespace

TEST(PcxRunLength, WordCodersMatchThePlainOnesOnAwkwardRows) {
  for (const std::vector<Byte>& row : AwkwardRows()) {
    const std::vector<Byte> want = PlainEncode(row);
    // Into exactly 2 * width bytes behind a guard that must stay untouched.
    std::vector<Byte> room(2 * row.size() + 16, 0xA5);
    Byte* end = EncodePlaneRow(row.data(), static_cast<int>(row.size()), room.data());
    ASSERT_EQ(std::vector<Byte>(room.data(), end), want) << "width " << row.size();
    for (std::size_t k = 2 * row.size(); k < room.size(); ++k) ASSERT_EQ(room[k], 0xA5);
    ASSERT_EQ(Encode(row), want);

    // Decoded into exactly width bytes, from memory and from a file that
    // hands out the data a few bytes at a time, so that items straddle.
    ASSERT_EQ(Decode(want, static_cast<int>(row.size())), row) << "width " << row.size();
    struct Trickle {
      const std::vector<Byte>* data;
      std::size_t pos = 0;
      unsigned step = 0;
    } t{&want};
    auto read = [](void* p, Byte* buf, int want, int& got) {
      auto& c = *static_cast<Trickle*>(p);
      got = static_cast<int>(std::min<std::size_t>(
          {static_cast<std::size_t>(want), 1 + c.step++ % 11, c.data->size() - c.pos}));
      std::copy_n(c.data->begin() + static_cast<long>(c.pos), got, buf);
      c.pos += static_cast<std::size_t>(got);
      return true;
    };
    ByteSource src(read, &t);
    std::vector<Byte> line(row.size());
    ASSERT_TRUE(DecodeLine(src, line.data(), static_cast<int>(line.size())));
    ASSERT_EQ(line, row);
  }
}

TEST(PcxRunLength, WordDecoderCutsRunsAsThePlainOne) {
  // Runs longer than what is left of the line, and any byte after a count,
  // near the end of lines of every length up to well past one fill of 64.
  std::mt19937 rng(7);
  for (int count = 1; count <= 200; ++count)
    for (int round = 0; round < 20; ++round) {
      std::vector<Byte> data(static_cast<std::size_t>(count) * 2 + 8);
      for (Byte& b : data) b = static_cast<Byte>(rng() % 3 == 0 ? 192 + rng() % 64 : rng());
      const std::vector<Byte> want = PlainDecode(data, static_cast<std::size_t>(count));
      bool ok = false;
      const std::vector<Byte> got = Decode(data, count, &ok);
      ASSERT_EQ(ok, want.size() == static_cast<std::size_t>(count));
      if (ok) {
        ASSERT_EQ(got, want) << "count " << count;
      }
    }
}
