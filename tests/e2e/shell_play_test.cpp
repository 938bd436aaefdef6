// PLAY and the batch file RUNPROG.BAT, the user programs of EXTRA.DOC and
// the function keys.
#include "shell_fixture.h"

namespace shell_e2e {
namespace {

using PlayTest = ShellTest;

// The closing lines of every batch file that is checked through Expected(), which hold where
// Vorlix lies in C:\VORLIX. The two tests that map C: to Vorlix's own directory get another ending
// and spell out their lines.
const std::vector<std::string> kBackToVorlix = {"C:", "CD C:\\VORLIX"};

// Takes the lines by value, so the inserts change only the copy. For a tool, {"C:", "CD C:\TOOLS",
// "CALL TOOL.EXE  /q"} becomes six lines: "@ECHO OFF", those three, then "C:" and "CD C:\VORLIX".
std::vector<std::string> Expected(std::vector<std::string> lines) {
  lines.insert(lines.begin(), "@ECHO OFF");
  lines.insert(lines.end(), kBackToVorlix.begin(), kBackToVorlix.end());
  return lines;
}

TEST_F(PlayTest, PlayWritesTheSixLinesAndEnds) {
  struct Case {
    const char* name;
    Longint flags;
    const char* params;
    const char* programName;  // the changed start-up name
    std::vector<std::string> lines;
  };
  // Bit 16 in the flags turns CALL into WIN. The blanks count: a line without parameters ends in
  // one blank, and parameters follow the program after two.
  const Case cases[] = {
      {"windows game", 4 | 16, "-x", "GAME.EXE",
       Expected({"C:", "CD C:\\GAMES\\G", "WIN  GAME.EXE  -x"})},
      {"no parameters", 4, "", "GAME.EXE", Expected({"C:", "CD C:\\GAMES\\G", "CALL GAME.EXE "})},
      {"parameters", 4, "/S:2 /Q", "GAME.EXE",
       Expected({"C:", "CD C:\\GAMES\\G", "CALL GAME.EXE  /S:2 /Q"})},
      {"changed name that exists", 4, "", "SETUP.EXE",
       Expected({"C:", "CD C:\\GAMES\\G", "CALL SETUP.EXE "})},
      {"changed name that does not exist", 4, "", "NOPE.EXE",
       Expected({"C:", "CD C:\\GAMES\\G", "CALL GAME.EXE "})},
      // Line ends inside the parameters would add commands of their own.
      {"line ends in parameters", 4, "-x\r\nDEL *.*", "GAME.EXE",
       Expected({"C:", "CD C:\\GAMES\\G", "CALL GAME.EXE  -xDEL *.*"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one directory. A batch file left by the case before could pass for this
    // one's, and the cached list in VX2.TMP would outlive its definition.
    fs::remove_all(root / "GAMES");
    fs::remove(P("RUNPROG.BAT"));
    fs::remove(P("VX2.TMP"));
    GameDef("G", "Game", "G", c.flags, "", c.params);
    // Makes SETUP.EXE a changed name that can be started. NOPE.EXE is not created, so that case
    // has to fall back to GAME.EXE.
    Write("/GAMES/G/SETUP.EXE", "MZ");
    // Change the start-up name in the header as the tool does.
    std::string def = Read("DEF/G.DEF");
    const std::string name = c.programName;
    // The name is stored as a length byte and then its characters, so SETUP.EXE is a 9 followed by
    // nine bytes. As many bytes are replaced as are put in, which keeps the file's size and all
    // later offsets.
    def[vxrun::kHeaderOffset] = static_cast<char>(name.size());
    def.replace(vxrun::kHeaderOffset + 1, name.size(), name);
    Write("DEF/G.DEF", def);
    const RunResult r = Run("key ALT+P\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(BatchLines(Read("RUNPROG.BAT")), c.lines);
    // Checks the raw bytes for the line end: nine characters of "@ECHO OFF" plus CR and LF make
    // 11.
    EXPECT_EQ(Read("RUNPROG.BAT").substr(0, 11), "@ECHO OFF\r\n");
  }
}

TEST_F(PlayTest, AGameInADrivesRootKeepsItsBackslash) {
  vxrun::DEFHeaderT h;
  h.ProgramName = "ROOT.EXE";
  h.ProgramNameC = "ROOT.EXE";
  h.LastDir = "C:\\";
  h.Flags = 4;
  Write("/ROOT.EXE", "MZ");
  Write("DEF/ROOT.DEF", DefBytes("Root game", h, ""));
  Run("key ALT+P\n");
  EXPECT_EQ(BatchLines(Read("RUNPROG.BAT")), Expected({"C:", "CD C:\\", "CALL ROOT.EXE "}));
}

TEST_F(PlayTest, VorlixInADrivesRootComesBackToTheRoot) {
  // Vorlix's own directory is the root of drive C: here.
  const std::string drive = "VX_DRIVES='C=" + vx.string() + "'";
  vxrun::DEFHeaderT h;
  h.ProgramName = "GAME.EXE";
  h.ProgramNameC = "GAME.EXE";
  h.LastDir = "C:\\GAMES\\G\\";
  h.Flags = 4;
  // No leading slash: the path is taken from Vorlix's directory, which this drive map makes C:\,
  // so the file is C:\GAMES\G\GAME.EXE.
  Write("GAMES/G/GAME.EXE", "MZ");
  Write("DEF/G.DEF", DefBytes("Game", h, ""));
  Write("F3.BAT", "@echo user batch");
  Run("key ALT+P\n", "LDCKYZBUA", drive);
  EXPECT_EQ(BatchLines(Read("RUNPROG.BAT")),
            (std::vector<std::string>{"@ECHO OFF", "C:", "CD C:\\GAMES\\G", "CALL GAME.EXE ",
                                      "C:", "CD C:"}));
  // A function key's batch file starts in Vorlix's directory, not the game's, so the first CD now
  // names the root. The G after F3.BAT is the selected definition's file name without .DEF.
  Run("key F3\n", "LDCKYZBUA", drive);
  EXPECT_EQ(
      BatchLines(Read("RUNPROG.BAT")),
      (std::vector<std::string>{"@ECHO OFF", "C:", "CD C:\\", "CALL F3.BAT  G", "C:", "CD C:"}));
}

TEST_F(PlayTest, ThePreparationProcedureRunsBeforeTheBatchFileIsWritten) {
  GameDef("G", "Game", "G", 4, MkdirStatement("EN") + Proc(1, MkdirStatement("P1")));
  const RunResult r = Run("key ALT+P\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Exists("/GAMES/G/P1"));
  // EN stands outside any procedure, in the part that ENHANCE runs. PLAY of a game runs procedure
  // 1 and leaves that part alone.
  EXPECT_FALSE(Exists("/GAMES/G/EN"));
  EXPECT_TRUE(Exists("RUNPROG.BAT"));
}

TEST_F(PlayTest, AUtilityDefinitionIsEnhancedAndVorlixStays) {
  vxrun::DEFHeaderT h;
  h.Flags = 2;
  Write("DEF/UTIL.DEF", DefBytes("Utility", h, MkdirStatement("UTILRAN")));
  // Vorlix stays after PLAY, so the script runs out (exit code 3).
  const RunResult r = Run("key ALT+P\n");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_TRUE(Exists("UTILRAN"));  // a utility works in Vorlix's own directory
  EXPECT_FALSE(Exists("RUNPROG.BAT"));
}

TEST_F(PlayTest, AMissingStartUpProgramWritesNothingAndVorlixStays) {
  GameDef("G", "Game", "G");
  // Known contents show that the file is neither rewritten nor deleted.
  Write("RUNPROG.BAT", "older");
  // The game's directory is still found by the name, but the name is a
  // directory there, not a program.
  fs::remove(root / "GAMES/G/GAME.EXE");
  fs::create_directories(root / "GAMES/G/GAME.EXE");
  // The message is closed and the menu is still there: the script runs out
  // (exit code 3).
  const RunResult r =
      Run("wait 50\nshot menu.png\nkey ALT+P\nwait 50\nshot box.png\nkey ENTER\nwait 50\n"
          "shot back.png\n");
  EXPECT_EQ(r.code, 3) << r.err;
  EXPECT_EQ(Read("RUNPROG.BAT"), "older");
  const Shot menu = LoadShot("menu.png"), box = LoadShot("box.png"), back = LoadShot("back.png");
  ASSERT_TRUE(menu.ok() && box.ok() && back.ok());
  EXPECT_NE(box.rgb, menu.rgb);  // the message
  EXPECT_EQ(back.rgb, menu.rgb);
}

TEST_F(PlayTest, AGameBesideVorlixInTheRootWithNoLastDirGetsItsDrive) {
  const std::string drive = "VX_DRIVES='C=" + vx.string() + "'";
  vxrun::DEFHeaderT h;
  h.ProgramName = "ROOT.EXE";
  h.ProgramNameC = "ROOT.EXE";
  // LastDir stays empty on purpose. The program is found beside Vorlix, and the batch file must
  // still name the drive and its root.
  h.Flags = 4;
  Write("ROOT.EXE", "MZ");
  Write("DEF/ROOT.DEF", DefBytes("Root game", h, ""));
  Run("key ALT+P\n", "LDCKYZBUA", drive);
  EXPECT_EQ(
      BatchLines(Read("RUNPROG.BAT")),
      (std::vector<std::string>{"@ECHO OFF", "C:", "CD C:\\", "CALL ROOT.EXE ", "C:", "CD C:"}));
}

TEST_F(PlayTest, ExtraDocEntriesStartTheirCommand) {
  Write("/TOOLS/TOOL.EXE", "MZ");
  // Entries are pairs of lines, a title and its command. The command is split into directory,
  // program and parameters, and a leading WIN selects the WIN line.
  Write("EXTRA.DOC",
        "My Tool\r\nC:\\TOOLS\\TOOL.EXE /q\r\nNo Such Tool\r\nC:\\TOOLS\\NONE.EXE\r\n"
        "Win Tool\r\nWIN C:\\TOOLS\\TOOL.EXE\r\n");
  struct Case {
    const char* keys;
    // False for the entry whose program does not exist. Vorlix stays there, so that script needs
    // ALT+X to end with code 0.
    bool written;
    std::vector<std::string> lines;
  };
  // Sorted: My Tool, No Such Tool, Win Tool.
  for (const Case& c :
       {Case{"key ALT+P\n", true, Expected({"C:", "CD C:\\TOOLS", "CALL TOOL.EXE  /q"})},
        Case{"key ENTER\n", true, Expected({"C:", "CD C:\\TOOLS", "CALL TOOL.EXE  /q"})},
        Case{"key DOWN\nkey DOWN\nkey ALT+P\n", true,
             Expected({"C:", "CD C:\\TOOLS", "WIN  TOOL.EXE "})},
        Case{"key DOWN\nkey ALT+P\nkey ALT+X\n", false, {}}}) {
    SCOPED_TRACE(c.keys);
    fs::remove(P("RUNPROG.BAT"));
    // VX1.DAT keeps the selected row. Left from the third case, it would start the fourth on Win
    // Tool, and DOWN would not lead to No Such Tool.
    fs::remove(P("VX1.DAT"));
    const RunResult r = Run(c.keys);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Exists("RUNPROG.BAT"), c.written);
    if (c.written) {
      EXPECT_EQ(BatchLines(Read("RUNPROG.BAT")), c.lines);
    }
  }
}

TEST_F(PlayTest, FunctionKeysCallTheirBatchFileWithTheSelectedDefinition) {
  GameDef("GAME1", "Game", "G");
  Write("F3.BAT", "@echo user batch");
  Write("F10.BAT", "@echo user batch");
  struct Case {
    const char* key;
    const char* line4;  // empty: nothing written
  };
  for (const Case c : {Case{"F3", "CALL F3.BAT  GAME1"}, Case{"SHIFT+F3", "CALL F3.BAT  GAME1"},
                       Case{"F10", "CALL F10.BAT  GAME1"}, Case{"F4", ""}}) {
    SCOPED_TRACE(c.key);
    fs::remove(P("RUNPROG.BAT"));
    // ALT+X is for F4, which has no batch file and leaves Vorlix running; a script that ran out
    // would give code 3.
    const RunResult r = Run(std::string("key ") + c.key + "\nkey ALT+X\n");
    EXPECT_EQ(r.code, 0) << r.err;
    if (*c.line4 == 0) {
      EXPECT_FALSE(Exists("RUNPROG.BAT"));
    } else {
      // C:\VORLIX comes twice, first to run the user's batch file there and then as the usual way
      // back.
      EXPECT_EQ(BatchLines(Read("RUNPROG.BAT")), Expected({"C:", "CD C:\\VORLIX", c.line4}));
    }
  }
}

}  // namespace
}  // namespace shell_e2e
