// TOOLS (the start-up file tool) and HELP (credits, about box), with
// screenshots of the main menu and the menus.
#include <set>

#include "shell_fixture.h"

namespace shell_e2e {
namespace {

class ToolsTest : public ShellTest {
 protected:
  // Screens looked at by hand are kept in the build tree.
  void Keep(const std::string& shot) const {
    const fs::path dir = fs::path(VX_BINARY_DIR) / "e2e_shots";
    fs::create_directories(dir);
    fs::copy_file(P(shot), dir / ("shell_" + shot), fs::copy_options::overwrite_existing);
  }
};

// The TOOLS menu's first entry, the HELP menu's first and second.
const char* const kChangeStartUp = "click 300 210\n";
const char* const kCredits = "click 300 210\n";
const char* const kAbout = "click 300 260\n";

TEST_F(ToolsTest, TheStartUpFileToolRewritesOnlyTheHeader) {
  GameDef("G", "Game", "G", 4, MkdirStatement("EN") + Proc(1, MkdirStatement("P1")));
  const std::string before = Read("DEF/G.DEF");
  // Eight backspaces clear "GAME.EXE"; lower case comes out in capitals, '*'
  // and the 13th character are refused.
  const RunResult r = Run(std::string("key ALT+T\n") + kChangeStartUp +
                          "wait 100\nshot input.png\n"
                          "key BKSP\nkey BKSP\nkey BKSP\nkey BKSP\nkey BKSP\nkey BKSP\nkey BKSP\n"
                          "key BKSP\ntype new*.exe1234567\nkey ENTER\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  Keep("input.png");
  const std::string after = Read("DEF/G.DEF");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, vxrun::kHeaderOffset), before.substr(0, vxrun::kHeaderOffset));
  EXPECT_EQ(after.substr(vxrun::kProgramOffset), before.substr(vxrun::kProgramOffset));
  EXPECT_EQ(after.substr(vxrun::kHeaderOffset, 13), std::string("\x0cNEW.EXE12345", 13));
  EXPECT_EQ(after.substr(vxrun::kHeaderOffset + 13), before.substr(vxrun::kHeaderOffset + 13));
  // PLAY falls back to the definition's own name.
  Run("key ALT+P\n");
  EXPECT_EQ(BatchLines(Read("RUNPROG.BAT"))[3], "CALL GAME.EXE ");
}

TEST_F(ToolsTest, TheToolWithoutADefinitionShowsItsBoxAndWritesNothing) {
  for (const bool extra : {true, false}) {
    SCOPED_TRACE(extra ? "an EXTRA.DOC entry" : "an empty list");
    if (extra) Write("EXTRA.DOC", "Tool\r\nC:\\T.EXE\r\n");
    const RunResult r = Run(std::string("wait 100\nshot main.png\nkey ALT+T\n") + kChangeStartUp +
                            "wait 100\nshot box.png\ntype X\nkey ENTER\nkey ALT+X\n");
    EXPECT_EQ(r.code, 0) << r.err;
    const Shot main = LoadShot("main.png"), box = LoadShot("box.png");
    ASSERT_TRUE(main.ok() && box.ok());
    EXPECT_NE(box.rgb, main.rgb);
    EXPECT_FALSE(Exists("DEF/.DEF"));
    EXPECT_FALSE(Exists("DEF"));
    fs::remove(P("EXTRA.DOC"));
    fs::remove(P("VX2.TMP"));
  }
}

TEST_F(ToolsTest, ANameTypedForAnExtraDocEntryNeverReachesTheLastLoadedDefinition) {
  GameDef("A", "Alpha", "A", 4, MkdirStatement("EN"));
  Write("/GAMES/A/OTHER.EXE", "MZ");
  Write("EXTRA.DOC", "Tool\r\nC:\\T.EXE\r\n");
  // ENHANCE loads Alpha; the tool on the entry below it gets a new name.
  const RunResult r =
      Run(std::string("key ENTER\nwait 300\nkey DOWN\nkey ALT+T\n") + kChangeStartUp +
          "key BKSP\nkey BKSP\nkey BKSP\nkey BKSP\nkey BKSP\nkey BKSP\n"
          "key BKSP\nkey BKSP\ntype OTHER.EXE\nkey ENTER\nkey UP\nkey ALT+P\n");
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(Exists("/GAMES/A/EN"));
  EXPECT_EQ(BatchLines(Read("RUNPROG.BAT"))[3], "CALL GAME.EXE ");
}

TEST_F(ToolsTest, MenusAndTheAboutBoxLookRight) {
  GameDef("A", "Alpha Centauri", "A", 4);
  GameDef("B", std::string("Bob\x1es Adventure"), "B", 8);
  Write("DEF/A.ABT", "about");
  const RunResult r =
      Run(std::string("wait 100\nshot main.png\n") +
          "key ALT+T\nwait 100\nshot tools.png\nclick 300 260\n"
          "key ALT+H\nwait 100\nshot help.png\n" +
          kAbout + "wait 100\nshot about.png\nkey ENTER\nwait 100\nshot back.png\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  for (const char* f : {"main.png", "tools.png", "help.png", "about.png"}) Keep(f);
  const Shot main = LoadShot("main.png"), back = LoadShot("back.png");
  ASSERT_TRUE(main.ok());
  ASSERT_TRUE(back.ok());
  // Closing the about box gives the menu back as it was.
  EXPECT_EQ(main.rgb, back.rgb);
  const Shot about = LoadShot("about.png");
  ASSERT_TRUE(about.ok());
  EXPECT_NE(about.rgb, main.rgb);
}

TEST_F(ToolsTest, TheCreditsScreenEndsOnAReleaseWithThePaletteRestored) {
  GameDef("A", "Alpha", "A", 4);
  // A credits picture of its own: bands of colours 32..63, the ones that cycle.
  std::vector<Byte> px(640 * 480, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) px[y * 640 + x] = static_cast<Byte>(32 + x / 20);
  std::vector<Byte> pal(768, 0);
  for (int i = 32; i < 64; ++i) pal[i * 3] = static_cast<Byte>((i - 32) * 8);
  const std::vector<Byte> pcx = pcxlab::EncodePicture8(px.data(), 640, 480, pal.data());
  Write("PIC/CREDITS.PCX", std::string(pcx.begin(), pcx.end()));
  const RunResult r = Run(std::string("wait 100\nshot main.png\nkey ALT+H\n") + kCredits +
                          "wait 100\nshot c1.png\nwait 8000\nkey SPACE\n"
                          "wait 1000\nshot back.png\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const Shot main = LoadShot("main.png"), c1 = LoadShot("c1.png"), back = LoadShot("back.png");
  ASSERT_TRUE(main.ok() && c1.ok() && back.ok());
  // The picture in its own colours (a cycle of 32 steps ends where it
  // began), then the menu as it was.
  EXPECT_EQ(c1.rgb[(240 * 640 + 10) * 3], 0);
  EXPECT_EQ(c1.rgb[(240 * 640 + 630) * 3], 248);
  EXPECT_EQ(back.rgb, main.rgb);
  EXPECT_FALSE(Exists("CREDSCRN.TMP"));
}

TEST_F(ToolsTest, TheFirstStartWithTheRealPicturesShowsLogoTitleAndMenu) {
  const fs::path vxassets = fs::path(VX_BINARY_DIR) / "vxassets";
  if (!fs::exists(vxassets)) GTEST_SKIP() << "vxassets is not built";
  ASSERT_EQ(std::system(("'" + vxassets.string() + "' '" + vx.string() + "' >/dev/null").c_str()),
            0);
  fs::remove(P("FIRST.TMP"));
  GameDef("A", "Alpha Centauri", "A", 4);
  GameDef("B", "Bob's Adventure", "B", 8);
  Write("EXTRA.DOC", "Editor\r\nC:\\E.EXE\r\n");
  const RunResult r =
      Run("wait 1500\nshot logo.png\nwait 7000\nshot title.png\nwait 30000\nshot menu.png\n"
          "key ALT+H\n" +
          std::string(kCredits) +
          "wait 500\nshot credits.png\nkey SPACE\n"
          "wait 500\nshot back.png\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists("FIRST.TMP"));
  EXPECT_FALSE(Exists("ERROR.LOG")) << Read("ERROR.LOG");
  for (const char* f : {"logo.png", "title.png", "menu.png", "credits.png"}) Keep(f);
  const Shot logo = LoadShot("logo.png"), title = LoadShot("title.png"),
             menu = LoadShot("menu.png"), back = LoadShot("back.png");
  ASSERT_TRUE(logo.ok() && title.ok() && menu.ok() && back.ok());
  EXPECT_NE(logo.rgb, title.rgb);
  EXPECT_NE(title.rgb, menu.rgb);
  EXPECT_EQ(back.rgb, menu.rgb);
  // The list in the configured colours over the main picture.
  EXPECT_EQ(menu.StdColor(515, 26 + 119), 5);
  EXPECT_EQ(menu.StdColor(515, 52 + 119), 7);
}

TEST_F(ToolsTest, LooseFilesMovedDuringTheLogoLeaveNoBandAcrossIt) {
  const fs::path vxassets = fs::path(VX_BINARY_DIR) / "vxassets";
  if (!fs::exists(vxassets)) GTEST_SKIP() << "vxassets is not built";
  ASSERT_EQ(std::system(("'" + vxassets.string() + "' '" + vx.string() + "' >/dev/null").c_str()),
            0);
  fs::remove(P("FIRST.TMP"));
  GameDef("A", "Alpha Centauri", "A", 4);
  // A loose background picture: the list's scan moves it into BGP\ while
  // the logo is up, with a message on the status line.
  fs::copy_file(P("BGP/DUSK.BGP"), P("LOOSE.BGP"));
  // Shots through the logo's time on screen: it stands still (beside the
  // flight's area, x 130..510) from the end of the flight, while the list's
  // scan runs, to the start of its fade-out.
  std::string script;
  constexpr int kShots = 32;
  for (int i = 0; i < kShots; ++i) script += "wait 250\nshot s" + std::to_string(i) + ".png\n";
  const RunResult r = Run(script);
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_TRUE(Exists("BGP/LOOSE.BGP"));
  EXPECT_FALSE(Exists("LOOSE.BGP"));
  std::vector<Shot> shots;
  for (int i = 0; i < kShots; ++i) {
    shots.push_back(LoadShot("s" + std::to_string(i) + ".png"));
    ASSERT_TRUE(shots.back().ok()) << i;
  }
  const auto same = [](const Shot& a, const Shot& b) {
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 130; ++x)
        for (int c = 0; c < 3; ++c)
          if (a.rgb[(y * 640 + x) * 3 + c] != b.rgb[(y * 640 + x) * 3 + c]) return false;
    return true;
  };
  int best = 0, bestLen = 0;
  for (int i = 0; i < kShots;) {
    int j = i + 1;
    while (j < kShots && same(shots[i], shots[j])) ++j;
    if (j - i > bestLen) best = i, bestLen = j - i;
    i = j;
  }
  ASSERT_GE(bestLen, 8) << "the logo was not on screen for two seconds";
  // Where the status line was written and cleared (left of the flight's
  // area), the logo's dithered background shows, not one flat colour.
  const Shot& last = shots[static_cast<std::size_t>(best + bestLen - 1)];
  std::set<int> colours;
  for (int y = 458; y <= 470; ++y)
    for (int x = 25; x < 130; ++x) {
      const unsigned char* p = &last.rgb[(y * 640 + x) * 3];
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 1u) << "a flat band across the logo";
}

}  // namespace
}  // namespace shell_e2e
