// Script errors, the error line and the report written at shut-down.
#include <sstream>

#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

// Follows a script error from DefError, which shows a box, logs a line and sets the quit flags, to
// SaveErrorLog, which turns the stored error and the engine state into a report. Both write
// ERROR.LOG on the fixture's temporary drive. SetUp fills the program store with a repeating
// alphabet, so an excerpt that starts one position off is noticed. The writer keeps the log open
// after an error, so the tests call SaveErrorLog or CloseErrorLog before they read the file.
class ErrorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Letters only, so that the report's lines split cleanly.
    std::vector<Byte> letters(PROG->size());
    for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = static_cast<Byte>('a' + i % 26);
    Store.Load(letters);
  }
  // Each CRLF ends one line, so a leading CRLF yields an empty first line and text after the last
  // CRLF is dropped.
  std::vector<std::string> ReportLines() {
    const std::string text = drive.read("ERROR.LOG");
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t crlf; (crlf = text.find("\r\n", at)) != std::string::npos; at = crlf + 2)
      lines.push_back(text.substr(at, crlf - at));
    return lines;
  }
  DriveC drive;
};

TEST_F(ErrorTest, DefErrorShowsTheBoxLogsTheLineAndStopsTheRun) {
  PC = 77;
  DefError("Here", "Something broke");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (std::vector<std::string>{"ERROR: (Here)", "Something broke"}));
  EXPECT_TRUE(QuitDef);
  EXPECT_TRUE(UserQuit);
  EXPECT_EQ(ErrorPC, 77);
  vxconst::CloseErrorLog();
  EXPECT_EQ(drive.read("ERROR.LOG"), "Error: Something broke @77\r\n");
}

TEST_F(ErrorTest, ShowRecordsNothing) {
  Show("Just so");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], std::vector<std::string>{"Just so"});
  EXPECT_FALSE(QuitDef);
  EXPECT_FALSE(UserQuit);
  EXPECT_EQ(LastError(), "");
}

TEST_F(ErrorTest, ReportAtProgramCounterTen) {
  CurrentProg = "DEF\\GAME.DEF";
  GlobalStack->StackP = 3;
  // Fills RNum and RStr together, which is why -4 appears twice in the report.
  ReturnNum(-4);
  PC = 10;
  DefError("X", "Bad thing");
  SaveErrorLog();
  const auto lines = ReportLines();
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Exit With Error: Bad thing");
  EXPECT_EQ(lines[2], std::string(80, '-'));
  EXPECT_EQ(lines[3], "Program Name:              DEF\\GAME.DEF");
  EXPECT_EQ(lines[4], "Program Counter:           10");
  EXPECT_EQ(lines[5], "Global Stack Pointer:      3");
  EXPECT_EQ(lines[6], "Internal Stack Size:       50");
  EXPECT_EQ(lines[7], "Last Function Return RStr: -4");
  EXPECT_EQ(lines[8], "Last Function Return RNum: -4");
  EXPECT_EQ(lines[9], std::string(80, '-'));
  EXPECT_EQ(lines[10], std::string(reinterpret_cast<const char*>(PROG->data()), 80));
  EXPECT_EQ(lines[11].size(), 80u);
  // At PC 10 the window cannot reach back 40 positions and begins at 0, so the caret's index
  // equals PC.
  EXPECT_EQ(lines[11].find('^'), 10u);  // column 11
  EXPECT_EQ(lines[12], std::string(80, '-'));
}

TEST_F(ErrorTest, ReportWindowAroundTheProgramCounter) {
  struct Case {
    Longint pc;
    std::size_t first, count, caret;
  };
  // Here the window starts 40 before PC, which puts the caret at index 40. For 64990 it starts at
  // 64950, and 64950 to 65000 inclusive is 51 characters.
  const Case cases[] = {
      {1000, 960, 80, 40},     // positions 960..1039, caret in column 41
      {64990, 64950, 51, 40},  // the window ends at position 65000
  };
  for (const Case& c : cases) {
    PC = static_cast<Word>(c.pc);
    QuitDef = false;  // a run that is stopping keeps its first error
    DefError("X", "Y");
    SaveErrorLog();
    const auto lines = ReportLines();
    // Still 13 on the second round: a report replaces the previous one instead of growing the
    // file.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[10],
              std::string(reinterpret_cast<const char*>(PROG->data()) + c.first, c.count))
        << c.pc;
    EXPECT_EQ(lines[11].find('^'), c.caret) << c.pc;
  }
}

TEST_F(ErrorTest, LinesAfterTheReportAreAppended) {
  PC = 5;
  DefError("A", "First");  // the writer now holds ERROR.LOG open
  SaveErrorLog();
  vxconst::ErrorLog("Later line");
  vxconst::CloseErrorLog();
  const std::string text = drive.read("ERROR.LOG");
  EXPECT_EQ(text.rfind("\r\nExit With Error: First\r\n", 0), 0u);
  EXPECT_EQ(text.find("Error: First @5"), std::string::npos);  // replaced by the report
  EXPECT_EQ(text.substr(text.size() - 12), "Later line\r\n");
}

TEST_F(ErrorTest, NoErrorNoReport) {
  SaveErrorLog();
  EXPECT_FALSE(std::filesystem::exists(drive.host("ERROR.LOG")));
}

TEST_F(ErrorTest, AnErrorOfAnEarlierRunIsNotReported) {
  ProgramAvail = true;
  Load(Tokens().s("#(1)~(1 2").end());  // unbalanced: an error
  RunProgram();
  EXPECT_EQ(LastError(), "Unbalanced Parentheses!");
  // Load resets the quit flags but not ErrorString; it is RunProgram that clears the old message.
  Load(Tokens().s("#(1)~1").end());
  RunProgram();
  EXPECT_EQ(LastError(), "");
  vxconst::CloseErrorLog();
  const std::string before = drive.read("ERROR.LOG");
  SaveErrorLog();
  EXPECT_EQ(drive.read("ERROR.LOG"), before);  // only the first run's line
  EXPECT_EQ(before.find("Exit With Error"), std::string::npos);
}

}  // namespace
}  // namespace vxtest
