// The run cycle: BeforeRun, the straight-line phase, AfterRun, the exit
// procedure, RunProcedure.
#include "config/config.h"
#include "engine_fixture.h"
#include "toolkit/graphics.h"

namespace vxtest {
namespace {

using namespace vxrun;

class RunTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // These tests use Load instead of LoadProgram and set the flag themselves. While it is false,
    // RunProgram and RunProcedure return without running anything.
    ProgramAvail = true;
  }
  // Main body: PROGRAMEXIT 5, QUIT, then #(1) := 1. Procedure 5:
  // #(2) := 2. Procedure 1: #(3) := 3.
  Tokens QuitThenExit() const {
    // Each part writes its own number, so the numbers tell what ran. After RunProgram, number 1 is
    // still 0 because QUIT came first, number 2 is 2 from the exit procedure, and number 3 is 0
    // because nothing called procedure 1.
    return Tokens()
        .cmd(cmd::PROGRAMEXIT)
        .raw({tok::ProcRefSeparator})
        .s("5")
        .end()
        .cmd(cmd::QUIT)
        .end()
        .s("#(1)~1")
        .end()
        .kw(tok::kw::PROC, 5)
        .s("#(2)~2")
        .end()
        .kw(tok::kw::ENDPROC)
        .kw(tok::kw::PROC, 1)
        .s("#(3)~3")
        .end()
        .kw(tok::kw::ENDPROC);
  }
  DriveC drive;
};

TEST_F(RunTest, QuitStopsTheRunAndTheExitProcedureStillRuns) {
  Load(QuitThenExit());
  RunProgram();
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(GetNum(2), 2);
  EXPECT_EQ(GetNum(3), 0);
  EXPECT_FALSE(QuitDef);
  EXPECT_FALSE(UserQuit);
  EXPECT_EQ(Local, nullptr);  // the run's block is freed
  EXPECT_EQ(LastError(), "");
}

TEST_F(RunTest, ExitProcedureRunsAfterAnError) {
  // The assignment to number 1 has no value after the ~, which raises the error in the main body.
  Load(Tokens().s("#(1)~").end().kw(tok::kw::PROC, 5).s("#(2)~2").end().kw(tok::kw::ENDPROC));
  // Set by hand because this program has no PROGRAMEXIT command. The value has to survive the
  // start of the run for procedure 5 to be called.
  ProgramExit = 5;
  RunProgram();
  EXPECT_EQ(GetNum(2), 2);
  // A search from position 0 that returns 0 means the message begins with this text; whatever
  // follows it is left open.
  EXPECT_EQ(LastError().rfind("Invalid Token Type", 0), 0u);
  EXPECT_FALSE(QuitDef);
}

TEST_F(RunTest, RunProcedureRunsOnlyThatProcedure) {
  Load(QuitThenExit());
  ProgramExit = 5;  // as if the main body had run
  RunProcedure(1);
  EXPECT_EQ(GetNum(3), 3);
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(GetNum(2), 0);  // no exit procedure for RunProcedure
}

TEST_F(RunTest, RunProcedureWithoutTheLabelOnlyFramesTheRun) {
  Load(Tokens().s("#(1)~1").end());
  ErrorString = "from before";
  RunProcedure(1);
  EXPECT_EQ(LastError(), "");  // BeforeRun ran
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(Local, nullptr);  // AfterRun ran
}

TEST_F(RunTest, NothingRunsWhenTheDefinitionIsUnavailable) {
  Load(QuitThenExit());
  ProgramAvail = false;
  // BeforeRun clears ErrorString, so finding the text again shows that neither call got as far as
  // BeforeRun.
  ErrorString = "kept";
  RunProcedure(1);
  RunProgram();
  EXPECT_EQ(GetNum(3), 0);
  EXPECT_EQ(LastError(), "kept");
}

TEST_F(RunTest, ColoursChangedByTheScriptAreRestored) {
  config::ResetColData();
  // A copy by value, taken before the script touches the colours, so it can be compared with the
  // state after the run.
  const config::ColDataType before = config::ColData;
  Load(Tokens()
           .cmd(cmd::SETVXENV)
           .s("(")
           .lit("FIELD=3")
           .s(")")
           .end()
           .s("#(1)~")
           .cmd(cmd::GETVXENV)
           .s("(")
           .lit("FIELD")
           .s(")")
           .end());
  RunProgram();
  // The script sets FIELD to 3 and reads it back into number 1, which shows the change was in
  // force before it was undone.
  EXPECT_EQ(GetNum(1), 3);  // changed during the run
  EXPECT_TRUE(config::ColData == before);
  EXPECT_EQ(LastError(), "");
}

TEST_F(RunTest, ColoursAndRunStateAreRestored) {
  const config::ColDataType before = config::ColData;
  // Called directly to look at the state in mid-run. AfterRun must follow, since it frees Local
  // and puts the colours back.
  BeforeRun();
  EXPECT_EQ(InputAllowedString.length(), 67);
  EXPECT_TRUE(InputUpperCase);
  EXPECT_FALSE(vxbutton::ShadowAll);
  EXPECT_EQ(FieldSpace, 60);
  ASSERT_NE(Local, nullptr);
  EXPECT_EQ(Local->L[7], 0);
  // One more than the saved value is sure to differ from it, so the comparison below cannot pass
  // unless AfterRun restores the colours.
  config::ColData.FIELDCOL = static_cast<Integer>(before.FIELDCOL + 1);
  AfterRun(false);
  EXPECT_TRUE(config::ColData == before);
  EXPECT_TRUE(vxbutton::ShadowAll);
}

}  // namespace
}  // namespace vxtest
