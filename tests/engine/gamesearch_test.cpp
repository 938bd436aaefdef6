// Locating a game on temporary drives: the remembered directory, the normal
// directory on every hard disk, the tree search with its progress line, ESC,
// and the header written back.
#include "engine/gamesearch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../platform/dos_fixture.h"
#include "../platform/kit_test_util.h"
#include "../toolkit/toolkit_fixture.h"
#include "common/drives.h"
#include "config/config.h"
#include "config/vxquery.h"
#include "engine/vxrun.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "toolkit/vxbutton.h"

namespace {

namespace fs = std::filesystem;
namespace kit = platform::kit;
using platform::dos::Drive;
using platform::dos::DriveKind;

class GameSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"a", "c", "d", "e"}) tree_.dir(d);
    dostest::Map({{'A', tree_.path("a"), DriveKind::Floppy, ""},
                  {'C', tree_.path("c"), DriveKind::HD, ""},
                  {'D', tree_.path("d"), DriveKind::HD, ""},
                  {'E', tree_.path("e"), DriveKind::CD, ""}},
                 tree_.path("c"));
    vxconst::GetDriveTypes();
    const std::vector<Byte> font = toolkit_test::MakeFont();
    tree_.file("c/MAINFONT.DAT", std::string(font.begin(), font.end()));
    toolkit_test::StartHeadlessGraphics();
    if (HasFatalFailure()) return;

    header_ = vxrun::DEFHeaderT{};
    header_.ProgramNameC = "GAME.EXE";
    header_.DefaultDir = "\\GAMES\\XYZ";
  }
  void TearDown() override {
    vxbutton::StopG();
    vxrun::DEFHeader = vxrun::DEFHeaderT{};
    vxrun::CurrentProg = "";
    vxrun::ScanAbort = vxrun::WriteDirToScreen = false;
  }

  // Writes C:\DEF\GAME.DEF with header_ and makes it the loaded definition.
  void LoadDef() {
    std::vector<Byte> file(vxrun::kProgramOffset + 4, 0);
    vxrun::EncodeDefHeader(header_, &file[vxrun::kHeaderOffset]);
    tree_.file("c/DEF/GAME.DEF", std::string(file.begin(), file.end()));
    vxrun::CurrentProg = "DEF\\GAME.DEF";
    vxrun::DEFHeader = header_;
  }
  // The header as the definition file now holds it.
  vxrun::DEFHeaderT FileHeader() const {
    const std::string bytes = tree_.read("c/DEF/GAME.DEF");
    vxrun::DEFHeaderT h;
    vxrun::DecodeDefHeader(reinterpret_cast<const Byte*>(bytes.data()) + vxrun::kHeaderOffset, h);
    return h;
  }
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(kit::LoadEventScript(text, tree_.path("c"), error)) << error;
  }
  // A message box was shown: it leaves its screen file behind.
  bool BoxShown() const { return tree_.exists("c/MSG-1.TMP"); }
  void Game(const std::string& hostDir) const { tree_.file(hostDir + "/GAME.EXE", "MZ"); }

  dostest::TempTree tree_;
  vxrun::DEFHeaderT header_;
};

// A remembered directory that still holds the game: found at once, no box,
// and the file is not rewritten (it keeps LastDir as stored, without the
// backslash the test appends in memory).
TEST_F(GameSearch, RememberedDirectoryNeedsNoWrite) {
  Game("d/OLD/PLACE");
  header_.LastDir = "D:\\OLD\\PLACE";
  LoadDef();
  vxrun::FindProgram();
  EXPECT_TRUE(vxrun::ProgramAvail);
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\OLD\\PLACE\\");
  EXPECT_EQ(FileHeader().LastDir.str(), "D:\\OLD\\PLACE");
  EXPECT_FALSE(BoxShown());
}

// The normal directory, in every form an author writes it, is tried on the
// hard disks only: the copies on the floppy A: and the CD E: are passed by,
// the one on D: is found and written back, without any box.
TEST_F(GameSearch, NormalDirectoryOnHardDisksOnly) {
  Game("a/GAMES/XYZ");
  Game("e/GAMES/XYZ");
  Game("d/GAMES/XYZ");
  for (const char* dir : {"\\GAMES\\XYZ", "GAMES\\XYZ", "C:GAMES\\XYZ", "E:\\GAMES\\XYZ\\"}) {
    header_.DefaultDir = dir;
    header_.LastDir = "D:\\GONE\\";
    LoadDef();
    vxrun::FindProgram();
    EXPECT_TRUE(vxrun::ProgramAvail) << dir;
    EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\GAMES\\XYZ\\") << dir;
    EXPECT_EQ(FileHeader().LastDir.str(), "D:\\GAMES\\XYZ\\") << dir;
  }
  EXPECT_FALSE(BoxShown());
}

// ProgramNameC without an extension matches any; every Unique name must be
// there too (C: lacks B.DAT, so D: is the game's directory).
TEST_F(GameSearch, StartFileAndUniqueNames) {
  tree_.file("c/GAMES/XYZ/GAME.COM");
  tree_.file("c/GAMES/XYZ/A.DAT");
  tree_.file("d/GAMES/XYZ/GAME.BAT");
  tree_.file("d/GAMES/XYZ/A.DAT");
  tree_.file("d/GAMES/XYZ/B.DAT");
  header_.ProgramNameC = "GAME";
  header_.Unique = "A.DAT;;B.DAT";
  LoadDef();
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\GAMES\\XYZ\\");

  header_.Unique = "";
  LoadDef();
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "C:\\GAMES\\XYZ\\");

  header_.ProgramNameC = "GAME.EXE";  // no such file anywhere
  LoadDef();
  Script("wait 5000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);
}

// The pixels of a screenshot the event script took.
std::vector<Byte> ReadShot(const std::string& path) {
  int w = 0, h = 0;
  std::vector<Byte> rgb;
  if (!kittest::ReadPng(path, w, h, rgb)) rgb.clear();
  return rgb;
}

// The RGB a palette colour shows as (drawn into a corner and read back).
std::vector<Byte> ShownAs(Byte colour) {
  kit::SetPixel(0, 0, colour);
  const std::vector<Byte> rgb = kit::ScreenRgb();
  return {rgb[0], rgb[1], rgb[2]};
}

// A game two levels below the root of D: is found by the tree search, while
// its box and progress line are on screen, and written back.
TEST_F(GameSearch, TreeSearchFindsGameTwoLevelsDown) {
  tree_.dir("c/TOOLS/UTIL");
  tree_.dir("d/DOCS");
  Game("d/GAMES/ACTION");
  header_.DefaultDir = "\\NOWHERE";
  header_.LastDir = "D:\\GONE\\";
  LoadDef();
  Script("shot search.png\n");
  vxrun::FindProgram();
  EXPECT_TRUE(vxrun::ProgramAvail);
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\GAMES\\ACTION\\");
  EXPECT_EQ(FileHeader().LastDir.str(), "D:\\GAMES\\ACTION\\");
  EXPECT_TRUE(BoxShown());
  EXPECT_FALSE(vxrun::WriteDirToScreen);

  // The shot came at the first poll, after the first directory tested: the
  // progress area (colour 24) with a directory name in colour 11 on 22.
  const std::vector<Byte> shot = ReadShot(tree_.path("c/search.png"));
  ASSERT_EQ(shot.size(), 640u * 480u * 3u);
  auto at = [&](int x, int y) {
    const Byte* p = &shot[(static_cast<std::size_t>(y) * 640 + x) * 3];
    return std::vector<Byte>{p[0], p[1], p[2]};
  };
  const auto face = ShownAs(24), text = ShownAs(11), back = ShownAs(22);
  EXPECT_EQ(at(100, 270), face);
  int textPixels = 0, backPixels = 0;
  for (int y = 270; y <= 290; ++y) {
    for (int x = 70; x < 570; ++x) {
      textPixels += at(x, y) == text;
      backPixels += at(x, y) == back;
    }
  }
  EXPECT_GT(textPixels, 20);
  EXPECT_GT(backPixels, 1000);
}

// Nothing anywhere: the stale LastDir is cleared in the file, the user is
// told (the box waits for ENTER) and the definition cannot run. A game in
// the root of a drive is not found by the tree search.
TEST_F(GameSearch, NothingFoundTellsTheUser) {
  Game("d");
  Game("e/GAMES");
  tree_.dir("d/GAMES/OTHER");
  header_.DefaultDir = "\\NOWHERE";
  header_.LastDir = "D:\\GONE\\";
  LoadDef();
  Script("wait 5000\nkey ENTER\n");
  const auto start = kit::VirtualNowMs();
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "");
  EXPECT_EQ(FileHeader().LastDir.str(), "");
  EXPECT_TRUE(BoxShown());
  // The final box waited for the user: the ENTER was due only 5 s later.
  EXPECT_GE(kit::VirtualNowMs() - start, 5000u);
  EXPECT_FALSE(kit::KeyDownWaiting());
}

// Without any hard disk there is nothing to search.
TEST_F(GameSearch, NoHardDiskFailsAtOnce) {
  Game("d/GAMES/XYZ");
  vxconst::DrvType.fill(vxconst::D_NONE);
  vxconst::DrvType[1] = vxconst::D_FLOPPY;
  LoadDef();
  Script("wait 3000\nkey ENTER\n");
  const auto start = kit::VirtualNowMs();
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);
  EXPECT_GE(kit::VirtualNowMs() - start, 3000u);
}

// ESC at the first poll stops the tree search: the game on D:, which the
// search would reach, stays unfound.
TEST_F(GameSearch, EscapeStopsTheSearch) {
  for (const char* d : {"c/A1", "c/A2", "c/A3", "d/B1", "d/B2"}) tree_.dir(d);
  Game("d/Z/SUB");
  header_.DefaultDir = "\\NOWHERE";
  LoadDef();
  Script("key ESC\nwait 5000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_TRUE(vxrun::ScanAbort);
  EXPECT_FALSE(vxrun::ProgramAvail);
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "");

  // The same search without ESC finds it.
  LoadDef();
  Script("wait 1\n");
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\Z\\SUB\\");
}

// Each directory contributes its first 1000 subdirectories only.
TEST_F(GameSearch, AtMostThousandNamesALevel) {
  for (int i = 0; i <= 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "d/D%05d", i);
    tree_.dir(name);
  }
  Game("d/D01000");  // the 1001st in listing order
  header_.DefaultDir = "\\NOWHERE";
  LoadDef();
  Script("wait 3000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);

  Game("d/D00999");  // the 1000th
  LoadDef();
  Script("wait 1\n");
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\D00999\\");
}

// LastDir holds 80 characters: a game deeper than that could not be
// remembered whole, so the search does not go there; one level less is
// found with its whole path.
TEST_F(GameSearch, DirectoriesTooDeepToRememberAreLeftOut) {
  std::string host = "d", dos = "D:";
  for (int level = 1; level <= 9; ++level) {
    host += "/LEVEL00" + std::to_string(level);
    dos += "\\LEVEL00" + std::to_string(level);
  }
  Game(host);  // D:\LEVEL001\...\LEVEL009\ is 84 characters
  header_.DefaultDir = "\\NOWHERE";
  LoadDef();
  Script("wait 3000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);

  Game(host.substr(0, host.size() - 9));  // 75 characters
  LoadDef();
  Script("wait 1\n");
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), dos.substr(0, dos.size() - 9) + "\\");
}

// A link back up the tree must not make the search endless.
TEST_F(GameSearch, LinkLoopEnds) {
  tree_.dir("d/A");
  fs::create_directory_symlink(tree_.path("d/A"), tree_.path("d/A/LOOP"));
  header_.DefaultDir = "\\NOWHERE";
  LoadDef();
  Script("wait 3000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);
}

// A link leading off the drive is never followed, even to the game; one
// inside the drive is searched like a directory and the game is found
// through it, under the link's own path.
TEST_F(GameSearch, LinksOffTheDriveAreNotFollowed) {
  Game("outside/HIDDEN");
  tree_.dir("d/LINKS");
  fs::create_directory_symlink(tree_.path("outside"), tree_.path("d/LINKS/OUT"));
  header_.DefaultDir = "\\NOWHERE";
  LoadDef();
  Script("wait 3000\nkey ENTER\n");
  vxrun::FindProgram();
  EXPECT_FALSE(vxrun::ProgramAvail);

  Game("d/REAL/PLACE");
  fs::create_directory_symlink(tree_.path("d/REAL"), tree_.path("d/LINKS/IN"));
  LoadDef();
  Script("wait 1\n");
  vxrun::FindProgram();
  EXPECT_EQ(vxrun::DEFHeader.LastDir.str(), "D:\\LINKS\\IN\\PLACE\\");
}

}  // namespace
