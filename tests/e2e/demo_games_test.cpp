// The demo games themselves, run in DOSBox (headless): each reads its save
// and reports every value as the game's format means it (signed or not,
// with the name of a choice), a save too short for a value and a missing
// save included.
#include "demo_fixture.h"

namespace demo_e2e {
namespace {

using DemoGamesTest = DemoDriveTest;

TEST_F(DemoGamesTest, EachGameReportsWhatItsSaveHolds) {
  if (!HostHas("dosbox")) GTEST_SKIP() << "needs dosbox";
  // Star Courier: the extremes of its types and a ship without a name.
  WriteFile(C("GAMES/COURIER/SAVE1.DAT"), std::string("\x00\x00\x00\x80\xff\x07\xff\xff\x03", 9));
  // Orbit Golf: three bytes, too few for the holes and everything after.
  WriteFile(C("GAMES/ORBIT/ORBIT.CFG"), std::string("\x02\x00\x05", 3));
  // Pixie Garden: no save at all. Dungeon Quill keeps the save the drive
  // was made with.
  fs::remove(C("GAMES/GARDEN/GARDEN.SAV"));
  WriteFile(vx / "ALL.BAT",
            "@ECHO OFF\r\nCD \\GAMES\\COURIER\r\nCALL COURIER.COM /N\r\n"
            "CD \\GAMES\\MORE\\DQUILL\r\nCALL QUILL.COM /n\r\n"
            "CD \\GAMES\\ORBIT\r\nCALL ORBIT.COM /N\r\n"
            "CD \\GAMES\\GARDEN\r\nCALL GARDEN.COM /N\r\n");
  const RunResult r =
      Shell("cd " + Quote(vx.string()) + " && env VX_VIDEO=headless HOME=" + Quote(tmp.string()) +
                " VX_DRIVES=" + Quote("C=" + drive.string()) + " " + Quote(VX_BINARY_DIR "/vxdos") +
                " run ALL.BAT",
            tmp);
  ASSERT_EQ(r.code, 0) << r.err;

  struct Case {
    const char* report;
    const char* label;
    const char* value;
  };
  const Case cases[] = {
      {"GAMES/COURIER/COURIER.OUT", "Credits", "-2147483648"},
      {"GAMES/COURIER/COURIER.OUT", "Fuel", "255"},
      {"GAMES/COURIER/COURIER.OUT", "Ship", "7"},
      {"GAMES/COURIER/COURIER.OUT", "Cargo", "65535"},
      {"GAMES/COURIER/COURIER.OUT", "Rank", "3 (Commodore)"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Hit points", "42"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Strength", "12"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Class", "2 (Thief)"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Gold", "300"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Luck", "-1"},
      {"GAMES/MORE/DQUILL/QUILL.OUT", "Depth", "3"},
      {"GAMES/ORBIT/ORBIT.OUT", "Difficulty", "2 (Hard)"},
      {"GAMES/ORBIT/ORBIT.OUT", "Sound", "0 (Off)"},
      {"GAMES/ORBIT/ORBIT.OUT", "Holes", "missing"},
      {"GAMES/ORBIT/ORBIT.OUT", "Gravity", "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report) + " " + c.label);
    EXPECT_EQ(ReportValue(ReadFile(C(c.report)), c.label), c.value);
  }
  EXPECT_EQ(ReadFile(C("GAMES/GARDEN/GARDEN.OUT")), "No saved game here.\r\n");
}

}  // namespace
}  // namespace demo_e2e
