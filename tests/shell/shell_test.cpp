// The shell's own rules that need no screen: the list entries' bytes, the
// position brought into range, the slider's offset, EXTRA.DOC's lines and
// the logo's particles.
#include <gtest/gtest.h>

#include "common/dos_fixture.h"
#include "platform/kit.h"
#include "shell/logo.h"
#include "shell/shell.h"
#include "shell/textfile.h"

namespace shell {
namespace {

TEST(DefTitleTest, RecordsKeepZerosPastTheTextAndDamagedLengthsStayInTheirField) {
  DefTitle d;
  d.Title = "Game";
  d.FileName = "GAME";
  d.Flags = -2;
  Byte raw[kDefTitleSize];
  // Filled with a non-zero byte first, so that any byte the encoder leaves unwritten differs from
  // the expected zeros.
  std::fill(std::begin(raw), std::end(raw), Byte{0xAA});
  EncodeDefTitle(d, raw);
  // The title's length byte is at 0 with room for 45 characters, the file name's at 46 with room
  // for 9, and the flags take four bytes from 56, lowest byte first: -2 is fe ff ff ff.
  std::string expected(kDefTitleSize, '\0');
  expected.replace(0, 5, "\x04Game");
  expected.replace(46, 5, "\x04GAME");
  expected.replace(56, 4, "\xfe\xff\xff\xff");
  EXPECT_EQ(std::string(std::begin(raw), std::end(raw)), expected);
  // Length bytes larger than their fields.
  raw[0] = 200;
  raw[46] = 77;
  DefTitle back;
  DecodeDefTitle(raw, back);
  EXPECT_EQ(back.Title.length(), 45);
  EXPECT_EQ(back.FileName.length(), 9);
  EXPECT_EQ(back.Flags, -2);
}

TEST(PositionTest, RestoredPositionsComeIntoRangeWithTheSelectionInTheWindow) {
  struct Case {
    Word n;
    Longint top, current, wantTop, wantCurrent;
  };
  // The window shows ten rows, so with 30 entries the top is at most 21. Selection 25 under top 1
  // pulls the top to 16, making 25 the last row shown; selection 5 above top 12 pulls the top up
  // to 5. An empty list gives 1 and 1.
  for (const Case c : {Case{0, 5, 7, 1, 1}, Case{3, 50, 99, 1, 3}, Case{30, 1, 25, 16, 25},
                       Case{30, 21, 30, 21, 30}, Case{30, 25, 30, 21, 30}, Case{30, -4, -9, 1, 1},
                       Case{30, 12, 5, 5, 5}, Case{30, 4, 8, 4, 8}}) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.top << " " << c.current);
    NDefs = c.n;
    TopDef = c.top;
    CurrentDef = c.current;
    ClampPosition();
    EXPECT_EQ(TopDef, c.wantTop);
    EXPECT_EQ(CurrentDef, c.wantCurrent);
  }
  NDefs = 0;
}

TEST(SliderTest, TheThumbOffsetFollowsTheWindow) {
  // No clips are loaded: only the offset is worked out.
  struct Case {
    Word n;
    Longint top, offset;
  };
  // From 12 entries on, the offset fits (top - 1) * 132 / (n - 10), rounded down and held at 132:
  // 30 entries with top 11 give 10 * 132 / 20 = 66, and 1000 with top 500 give 66.5, so 66. With
  // 11 entries it stays 0 even at top 2.
  for (const Case c : {Case{5, 1, 0}, Case{11, 2, 0}, Case{12, 1, 0}, Case{12, 2, 66},
                       Case{12, 3, 132}, Case{30, 11, 66}, Case{30, 21, 132}, Case{30, 40, 132},
                       Case{1000, 991, 132}, Case{1000, 500, 66}}) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.top);
    NDefs = c.n;
    TopDef = c.top;
    ShowSlider();
    EXPECT_EQ(SliderP, c.offset);
    EXPECT_EQ(LastSliderP, c.offset);
  }
  NDefs = 0;
  TopDef = 1;
}

using TextFileTest = DosDrives;

TEST_F(TextFileTest, LinesEndAtEveryLineEndAndTheTextAtCtrlZ) {
  std::vector<String> lines;
  EXPECT_FALSE(ReadTextLines("EXTRA.DOC", lines));
  // CR LF counts as one line end, not two, so only the doubled pair makes an empty line. "last" is
  // kept though Ctrl-Z, not a line end, closes it.
  Put("EXTRA.DOC", std::string("one\r\ntwo\nthree\rfour\r\n\r\nlast") + "\x1a" + "hidden\r\n");
  ASSERT_TRUE(ReadTextLines("EXTRA.DOC", lines));
  std::vector<std::string> got;
  for (const String& l : lines) got.push_back(l.str());
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
  Put("LONG.DOC", std::string(300, 'x') + "\r\n");
  ASSERT_TRUE(ReadTextLines("LONG.DOC", lines));
  // One line means that the vector was emptied of the earlier six, and that the characters past
  // 255 are dropped instead of starting a second line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].length(), 255);
}

// A clip of one row of pixel values (plus the unread last byte).
vxclip::ClipType RowClip(std::vector<Byte>& store, const std::vector<Byte>& row) {
  store.assign(platform::kit::kImageHeaderSize + row.size(), 0);
  platform::kit::imageHeader h;
  h.imWidth = static_cast<Word>(row.size());
  h.imHeight = 1;
  h.imRowBytes = static_cast<Word>(row.size());
  platform::kit::PutImageHeader(store.data(), h);
  std::copy(row.begin(), row.end(), store.begin() + platform::kit::kImageHeaderSize);
  vxclip::ClipType clip;
  // The clip points into store and owns nothing, so store must outlive it, and filling store again
  // makes an earlier clip unusable.
  clip.Image = store.data();
  clip.Size = static_cast<Longint>(store.size());
  return clip;
}

TEST(ParticleTest, OnlyOddValuesNotDivisibleByThreeInRangeFlyAndLandOnTheirPixels) {
  std::vector<Byte> store;
  // Qualifying: 17, 19, 217; not: 15 (low), 21 (3 divides it), 18 (even),
  // 221 (high), 25 as the unread last byte.
  const vxclip::ClipType clip = RowClip(store, {15, 17, 21, 18, 19, 221, 217, 25});
  Particles p;
  ScanClip(clip, 154, 413, p);
  ASSERT_EQ(p.DataC, 3);
  EXPECT_EQ(p.Col, (std::vector<Byte>{17, 19, 217}));
  // Columns count from 1: 17, 19 and 217 are at indexes 1, 4 and 6 of the row.
  const Integer columns[] = {2, 5, 7};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // A step of zero both ways would leave a particle standing on its pixel from the start. The
    // start is worked back from the landing point: for column 2 with a step of -20, X starts at
    // 156 + 200 = 356.
    EXPECT_TRUE(p.Xs[k] != 0 || p.Ys[k] != 0);
    EXPECT_EQ(p.Xs[k] % 2, 0);
    EXPECT_GE(p.Xs[k], -20);
    EXPECT_LE(p.Xs[k], 18);
    // Ten steps later: column x of the clip drawn at (155, 414).
    EXPECT_EQ(p.X[k] + 10 * p.Xs[k], 154 + columns[k]);
    EXPECT_EQ(p.Y[k] + 10 * p.Ys[k], 414);
  }
  Particles none;
  // 1 is odd and not divisible by 3 but lies below the range, so nothing qualifies.
  const vxclip::ClipType dull = RowClip(store, {1, 2, 3, 15, 0});
  ScanClip(dull, 0, 0, none);
  EXPECT_EQ(none.DataC, 0);
}

TEST(ParticleTest, TheCountStopsAtTenThousand) {
  std::vector<Byte> store;
  // The last byte is unread, which leaves 12000 qualifying pixels, more than the limit; the
  // vectors must stop growing there too.
  const vxclip::ClipType clip = RowClip(store, std::vector<Byte>(12001, 17));
  Particles p;
  ScanClip(clip, 0, 0, p);
  EXPECT_EQ(p.DataC, kMaxParticles);
  EXPECT_EQ(p.X.size(), static_cast<std::size_t>(kMaxParticles));
}

TEST(VersionTest, TheVersionReadsTwoPointZeroZero) {
  EXPECT_EQ(VersionText(), "2.00");
}

}  // namespace
}  // namespace shell
