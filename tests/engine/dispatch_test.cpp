// The command table and dispatch.
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

// Looks up commands by number in the command table and sends numbers through HandleCommand, both
// directly and from inside token programs. A test loads a program, which leaves PC at 1,
// dispatches, and then reads PC, the quit flags, the globals or ErrorString to see what the
// command consumed or changed. That state is shared, so a test that dispatches repeatedly has to
// reset it between rounds.
class DispatchTest : public EngineTest {};

TEST_F(DispatchTest, TableKindsAndNames) {
  EXPECT_EQ(CommandName(cmd::READNUM), "READNUM");
  EXPECT_EQ(CommandName(cmd::STRINGSIZE), "SETSTRINGSIZE");
  EXPECT_EQ(CommandName(cmd::CLEARSTRINGS), "CLEARSTRINGS");
  // A number that names no command gives an empty name; reporting it is left to HandleCommand.
  EXPECT_EQ(CommandName(149), "");
  EXPECT_EQ(CommandName(-1), "");
  // The kinds are the table's, not the handlers': WRITENUM counts as text,
  // SAVETEXT as no result.
  EXPECT_EQ(CommandType(cmd::WRITENUM), kResultText);
  EXPECT_EQ(CommandType(cmd::SAVETEXT), kResultNone);
  EXPECT_EQ(CommandType(cmd::LENGTH), kResultNumber);
  EXPECT_EQ(CommandType(cmd::STRUPPER), kResultText);
  EXPECT_EQ(CommandType(500), kResultNone);
  EXPECT_EQ(CommandTable()[cmd::GETFILELIST].selector, 0);
  EXPECT_EQ(CommandTable()[cmd::GETDIRLIST].selector, 1);
  EXPECT_EQ(CommandTable()[cmd::FREELIST].selector, 2);
}

TEST_F(DispatchTest, NumbersWithoutHandlerReadNothing) {
  const int none[] = {30, 86, 87, 88, 90, 91, 92, 93, 120, 124, 132, 133};
  for (int n : none) {
    EXPECT_EQ(CommandTable()[static_cast<std::size_t>(n)].form, kNone) << n;
    Load(Tokens().s("(1,2)").end());
    HandleCommand(n);
    // The list (1,2) is still ahead at position 1, so such a command leaves its arguments to
    // whatever reads next.
    EXPECT_EQ(PC, 1) << n;
    EXPECT_FALSE(QuitDef) << n;
  }
  // As statements they change nothing; the run goes on.
  Run(Tokens()
          .cmd(cmd::RANDOMIZE)
          .end()
          .cmd(cmd::NAME)
          .s("(")
          .lit("x")
          .s(")")
          .end()
          .cmd(cmd::SMALLFIELD)
          .end()
          .s("#(1)~3")
          .end());
  EXPECT_EQ(GetNum(1), 3);
  EXPECT_EQ(LastError(), "");
}

TEST_F(DispatchTest, QuitStopsAtOnceAndReadsNothing) {
  Run(Tokens().cmd(cmd::QUIT).s("#(1)~3").end());
  EXPECT_TRUE(QuitDef);
  EXPECT_TRUE(UserQuit);
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(PC, 5);  // just after the digits
  EXPECT_EQ(LastError(), "");
}

TEST_F(DispatchTest, MissingHandlersAndUnknownNumbersAreReported) {
  for (const CommandEntry& e : CommandTable()) {
    if (e.form != kHandler || e.handler) continue;
    ErrorString = "";
    // A run that is stopping keeps its first error, so a QuitDef left set by one entry would hide
    // the next one's message.
    QuitDef = false;
    Load(Tokens().end());
    HandleCommand(e.number);
    EXPECT_EQ(LastError(), "Command not available: " + std::string(e.keyword));
    EXPECT_TRUE(UserQuit);
  }
  ErrorString = "";
  HandleCommand(149);
  EXPECT_EQ(LastError(), "Unknown Command");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back()[0], "ERROR: (HandleCommand)");
}

}  // namespace
}  // namespace vxtest
