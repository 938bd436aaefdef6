// Loading a definition file: header, unscrambling, scan, reload, failures.
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

// Shared header for the load tests. kFlagNoGame lets a definition become available without a game
// on the drive: ProgramAvail turns true in these tests although no GAME.EXE is ever written. A
// test that wants the game directory looked up has to clear Flags first.
DEFHeaderT NoGameHeader() {
  DEFHeaderT h;
  h.ProgramName = "GAME.EXE";
  h.BGP = "BACK.RL4";
  h.Parameters = "-x";
  h.Developer = 0x12345678;
  h.Flags = kFlagNoGame;
  return h;
}

class LoadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The loader reads no file when asked for the name it already has loaded, so a name left by an
    // earlier test would turn a first load into a reload.
    CurrentProg = "";
    std::filesystem::create_directory(drive.host("DEF"));
  }
  DriveC drive;
  // The main body stores 7 in number 1, so a run leaves a visible trace. The empty procedure 3 and
  // page 2 are there for the scan to find: tests look up label 3 and PagePos[2].
  const Tokens program = Tokens()
                             .s("#(1)~7")
                             .end()
                             .kw(tok::kw::PROC, 3)
                             .kw(tok::kw::ENDPROC)
                             .kw(tok::kw::PAGE, 2)
                             .end()
                             .kw(tok::kw::ENDPAGE);
};

TEST_F(LoadTest, LoadsHeaderAndProgram) {
  drive.write("DEF/GAME.DEF", MakeDef(NoGameHeader(), program));
  drive.write("RES1.TMP", "old");
  drive.write("RESX.TMP", "old");
  drive.write("KEEP.TMP", "keep");
  // From here to the PC line everything gets a value that a fresh load must replace: the string
  // size, a stored string, the second title and the program position.
  SetStringSize(20);
  PutString(1, "stale");
  ProgramTitle2 = "old";
  PC = 99;
  LoadProgram("DEF\\GAME.DEF", "The Title");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(PC, 1);
  EXPECT_EQ(CurrentProg.str(), "DEF\\GAME.DEF");
  // RES is the definition's name without directory and extension: DEF\GAME.DEF gives GAME.
  EXPECT_EQ(RES.str(), "GAME");
  EXPECT_EQ(ProgramTitle1.str(), "The Title");
  EXPECT_EQ(ProgramTitle2.str(), "");
  EXPECT_EQ(DEFHeader.ProgramName.str(), "GAME.EXE");
  EXPECT_EQ(DEFHeader.BGP.str(), "BACK.RL4");
  EXPECT_EQ(DEFHeader.Developer, 0x12345678);
  EXPECT_TRUE(ProgramAvail);
  EXPECT_EQ(SysDir.str(), "C:\\");  // the Vorlix directory, here a drive's root
  EXPECT_EQ(StringSize, DefaultStringSize);
  EXPECT_EQ(GetString(1).str(), "");
  EXPECT_EQ(LabelKind(3), tok::kw::PROC);
  // Program positions count from 1, as the check of the first byte below shows, which leaves 0
  // free to mean that a page or label was not found.
  EXPECT_NE(PagePos[2], 0);
  EXPECT_EQ((*PROG)[1], '#');
  // Both names starting with RES are gone while KEEP.TMP stays, so the cleanup does not take files
  // by their extension alone.
  EXPECT_FALSE(std::filesystem::exists(drive.host("RES1.TMP")));
  EXPECT_FALSE(std::filesystem::exists(drive.host("RESX.TMP")));
  EXPECT_TRUE(std::filesystem::exists(drive.host("KEEP.TMP")));
  // Behind the program the zero fill reads as its position's low byte.
  EXPECT_EQ((*PROG)[40000], 40000 & 255);

  RunProgram();
  EXPECT_EQ(GetNum(1), 7);
  EXPECT_EQ(LastError(), "");
}

TEST_F(LoadTest, SameNameReloadKeepsEverything) {
  drive.write("DEF/GAME.DEF", MakeDef(NoGameHeader(), program));
  LoadProgram("DEF\\GAME.DEF", "One");
  PutString(2, "kept");
  ProgramTitle2 = "second line";
  PC = 50;
  // These 14 characters are far too short for a header. Had the loader opened the file again, it
  // would have failed with "Cannot Load Program", so the clean reload below proves that the
  // program in memory was used.
  drive.write("DEF/GAME.DEF", "not read again");
  // The menu's about box of another definition named the dialog files
  // meanwhile: the loaded definition's own come back.
  RES = "OTHER";
  LoadProgram("DEF\\GAME.DEF", "Two");
  EXPECT_EQ(RES.str(), "GAME");
  EXPECT_EQ(LastError(), "");
  // A reload still starts afresh in part: the position returns to 1, the first title is replaced
  // and the second emptied, while the script's strings survive.
  EXPECT_EQ(PC, 1);
  EXPECT_EQ(GetString(2).str(), "kept");
  EXPECT_EQ(ProgramTitle1.str(), "Two");
  EXPECT_EQ(ProgramTitle2.str(), "");
  EXPECT_TRUE(ProgramAvail);
  EXPECT_EQ((*PROG)[1], '#');
  // A different spelling is a different definition.
  LoadProgram("DEF\\game.def", "Three");
  // The comparison of names is case-sensitive, so this load goes to the disk and cannot succeed
  // there.
  EXPECT_EQ(LastError(), "Cannot Load Program");
}

TEST_F(LoadTest, AFailedLoadRunsNothing) {
  struct Case {
    const char* name;
    std::string contents;  // empty: no file
  };
  const Case cases[] = {
      {"missing", ""},
      {"shorter than the header", std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    // Each case starts from a good definition, so that there is an old program, with its label 3,
    // which the failed load has to take out of use.
    drive.write("DEF/OTHER.DEF", MakeDef(NoGameHeader(), program));
    LoadProgram("DEF\\OTHER.DEF", "Other");
    ASSERT_TRUE(ProgramAvail);
    std::filesystem::remove(drive.host("DEF/BAD.DEF"));
    if (!c.contents.empty()) drive.write("DEF/BAD.DEF", c.contents);
    // Emptied so that the count of one below covers the failing load alone.
    messages.clear();
    LoadProgram("DEF\\BAD.DEF", "Bad");
    EXPECT_EQ(LastError(), "Cannot Load Program") << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0][0], "ERROR: (LoadProgram)");
    EXPECT_FALSE(ProgramAvail) << c.name;
    EXPECT_EQ(CurrentProg.str(), "") << c.name;
    EXPECT_EQ(LabelPos(3), 0) << c.name;
    // The old program would set number 1 to 7. If it is still 5 after both calls, neither the main
    // body nor procedure 3 of OTHER.DEF was run.
    SetNum(1, 5);
    RunProgram();
    RunProcedure(3);
    EXPECT_EQ(GetNum(1), 5) << c.name;
  }
  // Once the file is there, the same name loads.
  drive.write("DEF/BAD.DEF", MakeDef(NoGameHeader(), program));
  // This works because the failure emptied CurrentProg. Had the bad name been kept, the call would
  // count as a reload and the new file would not be read.
  LoadProgram("DEF\\BAD.DEF", "Bad");
  EXPECT_TRUE(ProgramAvail);
}

TEST_F(LoadTest, AtMostTheStoreIsRead) {
  // A file with more program bytes than the store holds: the last ones are
  // not read.
  std::string file = MakeDef(NoGameHeader(), program, MaxFileSize + 1);
  file += std::string(100, static_cast<char>(0x55));
  drive.write("DEF/BIG.DEF", file);
  LoadProgram("DEF\\BIG.DEF", "Big");
  // An oversized file is not an error: the load succeeds with what fits.
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ((*PROG)[MaxFileSize], 0);
}

TEST_F(LoadTest, HeaderIsWrittenBackFieldByField) {
  const std::string original = MakeDef(NoGameHeader(), program);
  drive.write("DEF/GAME.DEF", original);
  LoadProgram("DEF\\GAME.DEF", "T");
  DEFHeader.Parameters = "-fast";
  WriteDefHeader();
  const std::string now = drive.read("DEF/GAME.DEF");
  ASSERT_EQ(now.size(), original.size());
  // Only the bytes from kHeaderOffset up to kProgramOffset may differ. The longer parameter text,
  // -fast instead of -x, moves nothing behind it, and the file keeps its size.
  EXPECT_EQ(now.substr(0, kHeaderOffset), original.substr(0, kHeaderOffset));
  EXPECT_EQ(now.substr(kProgramOffset), original.substr(kProgramOffset));
  DEFHeaderT back;
  DecodeDefHeader(reinterpret_cast<const Byte*>(now.data()) + kHeaderOffset, back);
  EXPECT_EQ(back.Parameters.str(), "-fast");
  EXPECT_EQ(back.Developer, 0x12345678);

  // A vanished file loses the change quietly and is not created again.
  std::filesystem::remove(drive.host("DEF/GAME.DEF"));
  WriteDefHeader();
  EXPECT_FALSE(std::filesystem::exists(drive.host("DEF/GAME.DEF")));
  EXPECT_EQ(LastError(), "");
}

TEST_F(LoadTest, ReadOnlyDefinitionKeepsItsHeader) {
  // A definition on a CD drive: the header change is lost, quietly.
  std::filesystem::create_directory(drive.host("CD"));
  const std::string original = MakeDef(NoGameHeader(), program);
  drive.write("CD/GAME.DEF", original);
  std::string error;
  // SetDrives gets the whole drive table, so C: is listed again beside the new D:, which shows a
  // subdirectory of C: as a CD.
  ASSERT_TRUE(
      platform::dos::SetDrives({{'C', drive.host(""), platform::dos::DriveKind::HD, ""},
                                {'D', drive.host("CD"), platform::dos::DriveKind::CD, "DISC"}},
                               drive.host(""), error))
      << error;
  LoadProgram("D:\\GAME.DEF", "T");
  ASSERT_TRUE(ProgramAvail);
  DEFHeader.Parameters = "-changed";
  WriteDefHeader();
  EXPECT_EQ(drive.read("CD/GAME.DEF"), original);
  EXPECT_EQ(LastError(), "");
}

TEST_F(LoadTest, GameDirectoryFromTheRememberedPlace) {
  std::filesystem::create_directories(drive.host("GAMES/XYZ"));
  drive.write("GAMES/XYZ/XYZ.EXE", "");
  DEFHeaderT h = NoGameHeader();
  // Without kFlagNoGame the load has to find the game, here through LastDir. ProgramNameC has no
  // extension, so XYZ matches XYZ.EXE.
  h.Flags = 0;
  h.ProgramNameC = "XYZ";
  h.LastDir = "C:\\GAMES\\XYZ";  // stored without its backslash
  const std::string def = MakeDef(h, program);
  drive.write("DEF/XYZ.DEF", def);
  LoadProgram("DEF\\XYZ.DEF", "X");
  EXPECT_TRUE(ProgramAvail);
  // The backslash missing from LastDir is added in memory, so file names can be appended to SysDir
  // directly.
  EXPECT_EQ(SysDir.str(), "C:\\GAMES\\XYZ\\");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(drive.read("DEF/XYZ.DEF"), def);  // the fast path writes nothing
}

}  // namespace
}  // namespace vxtest
