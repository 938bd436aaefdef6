/*
 * Exercises the name-mask helpers on plain strings, and the file routines on a temporary directory
 * that DosDrives maps as C:. The file tests set up their files with Put and Dir, call a routine,
 * then look at the drive again with Get, List or EXIST, so a good return code alone does not pass
 * for a good result. Zero means success, and for erasing and renaming also that there was nothing
 * to do. Tests that need a read-only drive or a volume label map the drives anew with Install.
 */
#include "common/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos.h"

using namespace vxconst;
using Names = std::vector<std::string>;

namespace {

TEST(FileNameMask, TableOfMasksAndNames) {
  struct Case {
    std::string mask, name, result;
  };
  const Case cases[] = {
      {"*.BAK", "GAME.SAV", "GAME.BAK"},
      {"NEW.*", "GAME.SAV", "NEW.SAV"},  // the blanks after NEW replace the rest of GAME
      {"*.*", "GAME.SAV", "GAME.SAV"},
      {"*.BAK", "NAME", "NAME.BAK"},
      {"NEW.*", "NAME", "NEW."},
      {"*.*", "NAME", "NAME."},    // a trailing dot: no extension
      {"X", "GAME.SAV", "X.SAV"},  // a mask without a dot keeps the extension
      {"??ME.S*", "GAMEX.DAT", "GAME.SAT"},
      {"A*", "GAME.SAV", "AAME.SAV"},
      {"*", "READ.ME", "READ.ME"},
      {"SAVE?.*", "GAME12.DAT", "SAVE1.DAT"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileNameMask(c.mask, c.name), c.result) << c.mask << " on " << c.name;
}

// Mix handles one field, with its width as the last argument. A ? takes the character at its own
// position, so "?X?" on ABC gives AXC; where the name has no character left, nothing is added.
TEST(Mix, FieldRule) {
  EXPECT_EQ(Mix("*", "GAME", 8), "GAME");
  EXPECT_EQ(Mix("NEW", "GAME", 8), "NEW");
  EXPECT_EQ(Mix("?X?", "ABC", 3), "AXC");
  EXPECT_EQ(Mix("?", "", 3), "");
  EXPECT_EQ(Mix("AB*", "", 8), "AB");
}

// The cut comes after the last backslash, slash or colon. The separator stays with the directory,
// so directory plus name gives the path again.
TEST(SplitFileName, DirectoryAndName) {
  struct Case {
    std::string path, dir, name;
  };
  const Case cases[] = {
      {"C:\\GAME\\*.SAV", "C:\\GAME\\", "*.SAV"},
      {"C:X.DAT", "C:", "X.DAT"},
      {"X.DAT", "", "X.DAT"},
      {"C:\\GAME\\", "C:\\GAME\\", ""},
      {"A/B/C", "A/B/", "C"},
  };
  for (const auto& c : cases) {
    std::string dir, name;
    SplitFileName(c.path, dir, name);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

using Files = DosDrives;

TEST_F(Files, ExistAndSize) {
  Put("C:\\GAME.SAV", "12345");
  Dir("C:\\SUB");
  EXPECT_TRUE(EXIST("C:\\GAME.SAV"));
  EXPECT_TRUE(EXIST("c:\\game.sav"));
  EXPECT_TRUE(EXIST("C:\\*.SAV"));
  EXPECT_TRUE(EXIST("C:\\SUB"));  // directories count
  EXPECT_FALSE(EXIST("C:\\*.DAT"));
  EXPECT_FALSE(EXIST("C:\\NOPE\\GAME.SAV"));
  EXPECT_FALSE(EXIST("Q:\\GAME.SAV"));  // unmapped drive
  EXPECT_EQ(GetFileSize("C:\\GAME.SAV"), 5);
  // A missing file and a directory both give 0, the same as an empty file; a caller that must tell
  // them apart needs another check.
  EXPECT_EQ(GetFileSize("C:\\MISSING.SAV"), 0);
  EXPECT_EQ(GetFileSize("C:\\SUB"), 0);
}

TEST_F(Files, RenameAndErase) {
  Put("C:\\A.TXT", "a");
  Put("C:\\B.TXT", "b");
  EXPECT_EQ(RenameFile("C:\\A.TXT", "C:\\C.TXT"), 0);
  EXPECT_EQ(Get("C:\\C.TXT"), "a");
  EXPECT_FALSE(EXIST("C:\\A.TXT"));
  EXPECT_EQ(RenameFile("C:\\MISSING.TXT", "C:\\D.TXT"), 0);  // nothing to do
  EXPECT_FALSE(EXIST("C:\\D.TXT"));
  EXPECT_NE(RenameFile("C:\\C.TXT", "C:\\B.TXT"), 0);  // the target exists: reported
  EXPECT_EQ(Get("C:\\B.TXT"), "b");
  EXPECT_EQ(Get("C:\\C.TXT"), "a");
  EXPECT_EQ(ERASE("C:\\C.TXT"), 0);
  EXPECT_FALSE(EXIST("C:\\C.TXT"));
  // The file is already gone: erasing it again still counts as success.
  EXPECT_EQ(ERASE("C:\\C.TXT"), 0);
}

TEST_F(Files, EraseFilesLeavesDirectories) {
  Dir("C:\\GAME");
  Put("C:\\GAME\\A.SAV", "1");
  Put("C:\\GAME\\B.SAV", "2");
  Put("C:\\GAME\\README", "3");
  Dir("C:\\GAME\\SUB");
  Dir("C:\\GAME\\DIR.SAV");
  Put("C:\\GAME\\SUB\\C.SAV", "4");
  EXPECT_EQ(EraseFiles("C:\\GAME\\*.SAV"), 0);
  // DIR.SAV fits the mask too, but it is a directory and stays.
  EXPECT_EQ(List("C:\\GAME\\*.*"), (Names{".", "..", "DIR.SAV", "SUB", "README"}));
  EXPECT_EQ(EraseFiles("C:\\GAME\\*.*"), 0);
  // *.* also takes README, which has no extension.
  EXPECT_EQ(List("C:\\GAME\\*.*"), (Names{".", "..", "DIR.SAV", "SUB"}));
  EXPECT_EQ(Get("C:\\GAME\\SUB\\C.SAV"), "4");
  // Relative to the current directory, through a drive-relative mask.
  Put("C:\\X.TMP", "x");
  Put("C:\\Y.TMP", "y");
  EXPECT_EQ(EraseFiles("C:*.TMP"), 0);
  EXPECT_EQ(List("C:\\*.TMP"), Names{});
}

TEST_F(Files, EraseFilesPassesOverTheVolumeLabel) {
  Install({{'C', root_.string() + "/c", platform::dos::DriveKind::HD, "GAMES"}});
  Put("C:\\A.TXT", "a");
  // The label has to show up in the search first, otherwise the test would not prove that
  // EraseFiles skips it.
  ASSERT_EQ(List("C:\\*.*").front(), "GAMES");
  EXPECT_EQ(EraseFiles("C:\\*.*"), 0);
  EXPECT_EQ(List("C:\\*.*"), Names{"GAMES"});
}

// Files on three levels and an empty directory, so that Deltree has to go down, empty each level
// and remove directories on the way back.
void MakeTree(const std::string& base) {
  DosDrives::Dir(base);
  DosDrives::Put(base + "\\A.TXT", "a");
  DosDrives::Dir(base + "\\SUB");
  DosDrives::Put(base + "\\SUB\\B.TXT", "b");
  DosDrives::Dir(base + "\\SUB\\DEEP");
  DosDrives::Put(base + "\\SUB\\DEEP\\C.TXT", "c");
  DosDrives::Dir(base + "\\EMPTY");
}

TEST_F(Files, DeltreeWithAndWithoutTrailingBackslash) {
  for (const std::string path : {"C:\\TREE", "C:\\TREE\\", "c:\\tree"}) {
    // Built anew for each spelling, since the round before removed it. If anything of it were
    // left, the MkDir check in Dir would fail.
    MakeTree("C:\\TREE");
    Put("C:\\KEEP.TXT", "k");
    EXPECT_EQ(Deltree(path), 0) << path;
    EXPECT_FALSE(EXIST("C:\\TREE")) << path;
    EXPECT_EQ(Get("C:\\KEEP.TXT"), "k");
  }
  EXPECT_EQ(Deltree("C:\\NOWHERE"), 0);  // a missing path does nothing
  EXPECT_EQ(Deltree(""), 0);
  EXPECT_EQ(List("C:\\*.*"), Names{"KEEP.TXT"});
}

TEST_F(Files, DeltreeOnAReadOnlyDriveStopsAndReports) {
  MakeTree("C:\\T");
  // D: is the same host folder that was C:, now as a CD. The tree has to be made before this,
  // while the drive can still be written.
  Install({{'D', root_.string() + "/c", platform::dos::DriveKind::CD, ""}});
  EXPECT_NE(Deltree("D:\\T"), 0);  // ends, and says it failed
  EXPECT_TRUE(EXIST("D:\\T\\SUB\\DEEP\\C.TXT"));
}

TEST_F(Files, DeltreeEndsOnALinkThatLeadsBackUp) {
  // A link inside the drive to its own parent would make the walk endless;
  // it stops where a DOS path would grow past 255 characters.
  Dir("C:\\T");
  Put("C:\\T\\A.TXT", "a");
  std::filesystem::create_directory_symlink(root_ / "c" / "T", root_ / "c" / "T" / "loop");
  // The cut-off walk is reported as a failure, although the files it reached, such as A.TXT, are
  // already deleted.
  EXPECT_NE(Deltree("C:\\T"), 0);
  EXPECT_FALSE(EXIST("C:\\T\\A.TXT"));
}

TEST_F(Files, CopyFilesWithWildcards) {
  Dir("C:\\GAME");
  Dir("C:\\BACKUP");
  Put("C:\\GAME\\ONE.SAV", "first");
  Put("C:\\GAME\\TWO.SAV", std::string(20000, 'z'));  // more than one block
  Put("C:\\GAME\\GAME.EXE", "exe");
  Dir("C:\\GAME\\DIR.SAV");
  EXPECT_EQ(CopyFiles("C:\\GAME\\*.SAV", "C:\\BACKUP\\*.BAK"), 0);
  // DIR.SAV matches *.SAV but is not copied, and GAME.EXE does not match.
  EXPECT_EQ(List("C:\\BACKUP\\*.*"), (Names{".", "..", "ONE.BAK", "TWO.BAK"}));
  EXPECT_EQ(Get("C:\\BACKUP\\ONE.BAK"), "first");
  EXPECT_EQ(Get("C:\\BACKUP\\TWO.BAK"), std::string(20000, 'z'));
  // An existing target is replaced; an empty target mask means *.*.
  Put("C:\\BACKUP\\ONE.SAV", "old and longer");
  // The new content is shorter than the old, so a target that was overwritten without being cut
  // would show the old tail.
  EXPECT_EQ(CopyFiles("C:\\GAME\\ONE.SAV", "C:\\BACKUP\\"), 0);
  EXPECT_EQ(Get("C:\\BACKUP\\ONE.SAV"), "first");
  // A target mask with a fixed name part.
  EXPECT_EQ(CopyFiles("C:\\GAME\\ONE.SAV", "C:\\BACKUP\\NEW.*"), 0);
  EXPECT_EQ(Get("C:\\BACKUP\\NEW.SAV"), "first");
}

TEST_F(Files, CopyFilesOfNamesWithoutExtension) {
  Dir("C:\\SRC");
  Dir("C:\\DST");
  Put("C:\\SRC\\NAME", "n");
  EXPECT_EQ(CopyFiles("C:\\SRC\\*.*", "C:\\DST\\*.*"), 0);
  // The mask turns NAME into "NAME." with a trailing dot; on the drive it must still be listed as
  // NAME.
  EXPECT_EQ(List("C:\\DST\\*.*"), (Names{".", "..", "NAME"}));
  EXPECT_EQ(Get("C:\\DST\\NAME"), "n");
}

TEST_F(Files, CopyFilesNeverEmptiesAFileCopiedOntoItself) {
  Dir("C:\\GAME");
  Put("C:\\GAME\\ONE.SAV", "keep me");
  // The target differs only in case, and *.* keeps the name, so source and target are one file.
  // The copy reports success and leaves the content alone.
  EXPECT_EQ(CopyFiles("C:\\GAME\\*.SAV", "c:\\game\\*.*"), 0);
  EXPECT_EQ(Get("C:\\GAME\\ONE.SAV"), "keep me");
}

TEST_F(Files, CopyFileFailures) {
  Put("C:\\T.DAT", "target");
  // A missing source has to be noticed before the target is opened for writing, or T.DAT would end
  // up empty.
  EXPECT_NE(CopyFile("C:\\MISSING.DAT", "C:\\T.DAT"), 0);
  EXPECT_EQ(Get("C:\\T.DAT"), "target");  // untouched
  EXPECT_NE(CopyFile("C:\\T.DAT", "C:\\NODIR\\T.DAT"), 0);
}

TEST_F(Files, VolumeLabels) {
  Install({{'C', root_.string() + "/c", platform::dos::DriveKind::HD, "GAMES"},
           {'D', HostDir("d"), platform::dos::DriveKind::HD, ""},
           {'E', HostDir("e"), platform::dos::DriveKind::CD, "LONGLABEL12"}});
  Put("C:\\FILE.TXT", "x");
  // Numbers count from A = 1, so 3 is C:. A drive without a label, an unmapped one and a number
  // out of range all give an empty string.
  EXPECT_EQ(VolumeLabel(3), "GAMES");
  EXPECT_EQ(VolumeLabel(4), "");
  EXPECT_EQ(VolumeLabel(5), "LONGLABEL12");  // found as LONGLABE.L12
  EXPECT_EQ(VolumeLabel(1), "");             // unmapped
  EXPECT_EQ(VolumeLabel(0), "");
  EXPECT_EQ(VolumeLabel(27), "");
}

}  // namespace
