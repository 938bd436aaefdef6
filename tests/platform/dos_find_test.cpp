// find-first/find-next on a temporary drive: wildcards against attribute
// masks, the listing order, "." and "..", the volume label.
#include <gtest/gtest.h>

#include "dos_fixture.h"

namespace {

namespace dos = platform::dos;
using Names = std::vector<std::string>;

class DosFind : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"b.txt", "A.TXT", "readme", "ab.dat", "Long Name.Text", "GAME.EXE"})
      tree.file(std::string("drive/") + f, "data");
    tree.dir("drive/zdir");
    tree.dir("drive/Adir.ext");
    tree.file("drive/zdir/inner.txt");
    tree.dir("drive/zdir/deeper");
    dostest::Map({dostest::Hd('C', tree.path("drive"), "GamesLibrary"),
                  dostest::Hd('D', tree.path("drive/zdir"))},
                 tree.path("drive"));
  }
  dostest::TempTree tree;
};

TEST_F(DosFind, PatternsAndMasks) {
  struct Case {
    const char* pattern;
    Byte attr;
    Names names;
  } const cases[] = {
      {"*.*",
       63,
       {"GAMESLIB.RAR", "ADIR.EXT", "ZDIR", "A.TXT", "AB.DAT", "B.TXT", "GAME.EXE", "LONGNA~1.TEX",
        "README"}},
      {"*.*", 0, {"A.TXT", "AB.DAT", "B.TXT", "GAME.EXE", "LONGNA~1.TEX", "README"}},
      {"*.*",
       16,
       {"ADIR.EXT", "ZDIR", "A.TXT", "AB.DAT", "B.TXT", "GAME.EXE", "LONGNA~1.TEX", "README"}},
      {"*", 16, {"ZDIR", "README"}},  // no extension in the pattern: none in the name
      {"*.", 0, {"README"}},
      {"?.TXT", 0, {"A.TXT", "B.TXT"}},
      {"A?.*", 0, {"A.TXT", "AB.DAT"}},   // '?' also matches the padding
      {"A*Z.*", 0, {"A.TXT", "AB.DAT"}},  // '*' ends its field
      {"*.T??", 0, {"A.TXT", "B.TXT", "LONGNA~1.TEX"}},
      {"game", 0, {}},
      {"GAME.*", 0, {"GAME.EXE"}},
      {"long name.text", 0, {}},  // searched as a DOS name, so no match
      {"LONGNA~1.TEX", 0, {"LONGNA~1.TEX"}},
      {"zdir\\*.*", 16, {".", "..", "DEEPER", "INNER.TXT"}},
      {"zdir\\*.*", 0, {"INNER.TXT"}},
      {"ZDIR\\?", 16, {".", ".."}},
      {"D:*.*", 16, {"DEEPER", "INNER.TXT"}},  // a drive's root has no "." or ".."
      {"GAMESLIB.*", 8 | 16, {"GAMESLIB.RAR"}},
      {"G*", 8, {"GAMESLIB.RAR"}},  // the label bit alone: the label, whatever the pattern
      {"D:\\*.*", 8, {}},
      {"zdir\\*.*", 8 | 32, {"INNER.TXT"}},  // the label only at the root
  };
  for (const Case& c : cases)
    EXPECT_EQ(dostest::List(c.pattern, c.attr), c.names) << c.pattern << " mask " << int(c.attr);
}

TEST_F(DosFind, ErrorsAndRecords) {
  dos::SearchRec rec;
  EXPECT_EQ(dos::FindFirst("NOSUCH\\*.*", 63, rec), dos::kPathNotFound);
  EXPECT_EQ(dos::FindFirst("Q:\\*.*", 63, rec), dos::kPathNotFound);
  EXPECT_EQ(dos::FindFirst("*.ZZZ", 63, rec), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("A.B.C", 63, rec), dos::kFileNotFound);
  EXPECT_EQ(dos::FindFirst("ZDIR\\", 63, rec), dos::kNoMoreFiles);

  ASSERT_EQ(dos::FindFirst("ab.dat", 63, rec), dos::kOk);
  EXPECT_EQ(rec.Name, "AB.DAT");
  EXPECT_EQ(rec.Attr, dos::kArchive);
  EXPECT_EQ(rec.Size, 4);
  EXPECT_GT(static_cast<std::uint32_t>(rec.Time) >> 16, (2000u - 1980u) << 9);  // this century
  EXPECT_EQ(dos::FindNext(rec), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindNext(rec), dos::kNoMoreFiles);

  ASSERT_EQ(dos::FindFirst("ZDIR", 16, rec), dos::kOk);
  EXPECT_EQ(rec.Attr, dos::kDirectory);
  EXPECT_EQ(rec.Size, 0);
}

TEST_F(DosFind, VolumeLabels) {
  EXPECT_EQ(dos::VolumeLabel('C'), "GAMESLIBRARY");
  EXPECT_EQ(dos::VolumeLabel('D'), "");
  EXPECT_EQ(dos::VolumeLabel('Q'), "");
  dos::SearchRec rec;
  ASSERT_EQ(dos::FindFirst("C:\\*.*", 8, rec), dos::kOk);
  EXPECT_EQ(rec.Attr, dos::kVolumeId);
  EXPECT_EQ(dos::FindNext(rec), dos::kNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("D:\\*.*", 8, rec), dos::kNoMoreFiles);
  // A label of at most 8 characters carries no dot.
  dostest::Map({dostest::Hd('C', tree.path("drive"), "games")}, tree.path("drive"));
  EXPECT_EQ(dostest::List("*.*", 8), Names{"GAMES"});
  EXPECT_EQ(dostest::List("*", 8 | 32), (Names{"GAMES", "README"}));
}

}  // namespace
