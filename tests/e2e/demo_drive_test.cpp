// The demo drive's definitions on their own (headless, no DOSBox): every
// game's pages, help topics and about text open, and the game installed
// away from its normal directory is found by the search.
#include "demo_fixture.h"

namespace demo_e2e {
namespace {

using DemoDefinitionsTest = DemoDriveTest;

// The dialog viewer's box is filled with colour 24; (90, 395) lies inside
// it, below the text and beside the DONE button, whether or not the text
// scrolls. A missing dialog file or topic shows a message box instead.
constexpr int kDialogX = 90, kDialogY = 395, kDialogFill = 24;

TEST_F(DemoDefinitionsTest, EveryGameShowsItsPagesHelpAndAbout) {
  struct Case {
    const char* title;
    const char* letter;  // selects the title in the main menu
  };
  const Case cases[] = {
      {"Dungeon Quill", "D"}, {"Orbit Golf", "O"}, {"Pixie Garden", "P"}, {"Star Courier", "S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const fs::path help = tmp / "help.png", about = tmp / "about.png", page2 = tmp / "page2.png";
    fs::remove(help);
    fs::remove(about);
    fs::remove(page2);
    // Every game has a help button beside the first row of page 1.
    const std::string script = std::string("key ") + c.letter +
                               "\nkey ENTER\nwait 300\n"
                               "click 594 120\nwait 300\nshot " +
                               help.string() +
                               "\nkey ALT+D\nwait 300\n"  // the viewer's DONE
                               "key ALT+A\nwait 300\nshot " +
                               about.string() +
                               "\nkey ALT+D\nwait 300\n"
                               "key ALT+N\nwait 300\nshot " +
                               page2.string() +
                               "\nkey ALT+D\nwait 300\n"  // the page's DONE
                               "key ALT+X\n";
    const RunResult r = Vx({script});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ShotColor(help, kDialogX, kDialogY), kDialogFill) << "help topic not shown";
    EXPECT_EQ(ShotColor(about, kDialogX, kDialogY), kDialogFill) << "about text not shown";
    EXPECT_TRUE(fs::exists(page2));
    EXPECT_NE(ShotColor(page2, kDialogX, kDialogY), kDialogFill) << "a dialog stayed open";
    EXPECT_FALSE(fs::exists(vx / "ERROR.LOG")) << ReadFile(vx / "ERROR.LOG");
  }
}

TEST_F(DemoDefinitionsTest, TheGameAwayFromItsNormalDirectoryIsFoundAndEdited) {
  // Dungeon Quill expects \GAMES\QUILL; the drive has it in
  // C:\GAMES\MORE\DQUILL. It is the first title of the list.
  ASSERT_FALSE(fs::exists(C("GAMES/QUILL")));
  const RunResult r = Vx({"key ENTER\nwait 300\n"
                          "click 264 120\nwait 300\n"  // hit points + 5
                          "key ALT+D\nwait 300\nkey ALT+X\n"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string save = ReadFile(C("GAMES/MORE/DQUILL/HERO.SAV"));
  ASSERT_GE(save.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(save[0]) | static_cast<unsigned char>(save[1]) << 8, 47);
  // The place found is kept in the definition's header (LastDir, a short
  // string at 107 in the header that starts at 46).
  const std::string def = ReadFile(vx / "DEF/QUILL.DEF");
  ASSERT_GT(def.size(), 46u + 107u + 81u);
  const std::size_t at = 46 + 107;
  EXPECT_EQ(def.substr(at + 1, static_cast<unsigned char>(def[at])), "C:\\GAMES\\MORE\\DQUILL\\");
}

TEST_F(DemoDefinitionsTest, TheDriveHoldsWhatTheMenuAndTheLauncherNeed) {
  for (const char* f : {"MAINFONT.DAT", "VX.CFG", "EXTRA.DOC", "F1.BAT", "PIC/MAIN_SW.PCX",
                        "BGP/DUSK.BGP", "BGP/WEAVE.BGT", "BGP/TILESTON.PCC", "BGP/TILEDIAM.PCC"}) {
    EXPECT_TRUE(fs::exists(vx / f)) << f;
  }
  // DOS text files end their lines in CR LF; the EXTRA.DOC command names
  // a batch file that exists on the drive.
  const std::string extra = ReadFile(vx / "EXTRA.DOC");
  EXPECT_EQ(extra, "High scores of the demo games\r\nC:\\GAMES\\SCORES.BAT\r\n");
  EXPECT_TRUE(fs::exists(C("GAMES/SCORES.BAT")));
  // A second preparation keeps what was played; --reset gives it back.
  WriteFile(C("GAMES/ORBIT/ORBIT.CFG"), "played");
  const std::string make =
      Quote(VX_SOURCE_DIR "/scripts/make-demo.sh") + " " + Quote(VX_BINARY_DIR) + " " +
      Quote(drive.string());
  ASSERT_EQ(Shell(make, tmp).code, 0);
  EXPECT_EQ(ReadFile(C("GAMES/ORBIT/ORBIT.CFG")), "played");
  ASSERT_EQ(Shell(make + " --reset", tmp).code, 0);
  EXPECT_EQ(ReadFile(C("GAMES/ORBIT/ORBIT.CFG")).size(), 9u);
}

}  // namespace
}  // namespace demo_e2e
