// Statements: assignments, IF, WHILE, REPEAT, GOTO, skipped bodies.
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;
using tok::kw::ENDIF;
using tok::kw::ENDWHILE;
using tok::kw::IF;
using tok::kw::THEN;
using tok::kw::WHILE;

class StatementTest : public EngineTest {};

TEST_F(StatementTest, UnscrambledBytesStartAnIf) {
  // Stored bytes 13 and 34 at positions 1 and 2 are 12 and 32 after
  // unscrambling; positions 256 and 512 keep their byte.
  std::vector<Byte> stored(513, 0);
  // Each stored byte is XORed with the low 8 bits of its position: 13 ^ 1 = 12 and 34 ^ 2 = 32. At
  // 256 and 512 those bits are 0, so 77 and 78 come through unchanged.
  stored[1] = 13;
  stored[2] = 34;
  stored[256] = 77;
  stored[512] = 78;
  stored[257] = 77;
  Store.Load(stored);
  Store.UnEncrypt();
  EXPECT_EQ((*PROG)[1], tok::Keyword);
  EXPECT_EQ((*PROG)[2], IF);
  EXPECT_EQ((*PROG)[256], 77);
  EXPECT_EQ((*PROG)[512], 78);
  // The key starts over after 256 positions: 257 & 255 is 1, so 77 becomes 76.
  EXPECT_EQ((*PROG)[257], 77 ^ 1);
  EXPECT_EQ((*PROG)[300], 300 & 255);  // the zero fill behind the program
}

// Each pair of assignments writes the last valid index of a store and then the one after it: 5000
// for global numbers, 99 for local numbers, 15 for local strings. 748 is the last global string
// slot at the default slot size. A write past the limit is dropped without stopping the run, or
// the later assignments would not show up.
TEST_F(StatementTest, Assignments) {
  Run(Tokens()
          .s("#(5000)~1")
          .end()
          .s("#(5001)~2")
          .end()
          .s("@(99)~3")
          .end()
          .s("@(100)~4")
          .end()
          .s("$(748)~")
          .lit("S")
          .end()
          .s("`(15)~")
          .lit("T")
          .end()
          .s("`(16)~")
          .lit("U")
          .end());
  EXPECT_EQ(GetNum(5000), 1);
  EXPECT_EQ(GetNum(5001), 0);
  EXPECT_EQ(locals.L[99], 3);
  EXPECT_EQ(GetLNum(100), 0);
  EXPECT_EQ(GetString(748).str(), "S");
  EXPECT_EQ(locals.S[15].str(), "T");
  EXPECT_EQ(GetLString(16).str(), "");
}

TEST_F(StatementTest, OutOfRangeAssignmentStillEvaluatesItsValue) {
  // The value, a call of FUNC 1 that sets global 1, runs although index
  // 6000 stores nothing.
  Run(Tokens()
          .s("#(6000)~")
          .call(1)
          .s("()")
          .end()
          .kw(tok::kw::FUNC, 1)
          .s("#(1)~8")
          .end()
          .kw(tok::kw::ENDPROC));
  // Global 1 can only become 8 through the call, because the straight-line run skips the FUNC
  // body. A bad index is no error either, so LastError stays empty.
  EXPECT_EQ(GetNum(1), 8);
  EXPECT_EQ(LastError(), "");
}

// A block IF ends its condition with the end byte and needs an ENDIF; a one-line IF has THEN there
// instead and covers just the statement that follows.
TEST_F(StatementTest, IfForms) {
  struct Case {
    const char* name;
    Tokens program;
    Longint expected;  // global 1 at the end
  };
  // The last two cases catch a skip that stops at the wrong place. If the false block ended at the
  // inner one-line IF, #(1)~7 would run and give 10 instead of 3; if that IF were counted as a
  // block, it would use up the only ENDIF and the +3 would be skipped too. In the nested case,
  // stopping at the inner ENDIF would give 7 + 4 = 11 instead of 4.
  const Case cases[] = {
      {"true block", Tokens().kw(IF).s("1").end().s("#(1)~1").end().kw(ENDIF), 1},
      {"false block",
       Tokens().kw(IF).s("0").end().s("#(1)~1").end().kw(ENDIF).s("#(1)~#(1)+2").end(), 2},
      {"true one-line", Tokens().kw(IF).s("1").kw(THEN).s("#(1)~5").end().s("#(1)~#(1)+1").end(),
       6},
      {"false one-line", Tokens().kw(IF).s("0").kw(THEN).s("#(1)~5").end().s("#(1)~#(1)+1").end(),
       1},
      // A one-line IF inside a false block does not end the block early.
      {"one-line inside false block",
       Tokens()
           .kw(IF)
           .s("0")
           .end()
           .kw(IF)
           .s("1")
           .kw(THEN)
           .s("#(1)~5")
           .end()
           .s("#(1)~7")
           .end()
           .kw(ENDIF)
           .s("#(1)~#(1)+3")
           .end(),
       3},
      {"nested false blocks",
       Tokens()
           .kw(IF)
           .s("0")
           .end()
           .kw(IF)
           .s("1")
           .end()
           .s("#(1)~5")
           .end()
           .kw(ENDIF)
           .s("#(1)~7")
           .end()
           .kw(ENDIF)
           .s("#(1)~#(1)+4")
           .end(),
       4},
  };
  for (const Case& c : cases) {
    // Run keeps the global numbers, so without this a case would start from the result of the one
    // before.
    SetNum(1, 0);
    Run(c.program);
    EXPECT_EQ(GetNum(1), c.expected) << c.name;
  }
}

TEST_F(StatementTest, WhileRunsAndLeavesTheStackAsBefore) {
  // WHILE #(1) < 3: #(1) := #(1) + 1; #(2) := #(2) + 10
  const Tokens loop = Tokens()
                          .kw(WHILE)
                          .s("#(1)<3")
                          .end()
                          .s("#(1)~#(1)+1")
                          .end()
                          .s("#(2)~#(2)+10")
                          .end()
                          .kw(ENDWHILE);
  SetNum(1, 0);
  SetNum(2, 0);
  Run(loop);
  // The condition holds for 0, 1 and 2 and fails at 3, which makes three rounds of 10 each.
  EXPECT_EQ(GetNum(1), 3);
  EXPECT_EQ(GetNum(2), 30);
  EXPECT_EQ(GlobalStack->StackP, 0);

  // The 5 survives into the next Run and makes the condition false at the first test. The skip
  // must then leave no loop entry behind on the stack.
  SetNum(1, 5);
  SetNum(2, 0);
  Run(loop);  // false at once: nothing runs
  EXPECT_EQ(GetNum(2), 0);
  EXPECT_EQ(GlobalStack->StackP, 0);
  EXPECT_EQ(LastError(), "");
}

// The skip has to pair the inner WHILE with the first ENDWHILE. Ending there would run #(1)~2 and
// then meet the outer ENDWHILE with no entry on the stack.
TEST_F(StatementTest, NestedFalseWhileIsSkippedWhole) {
  Run(Tokens()
          .kw(WHILE)
          .s("0")
          .end()
          .kw(WHILE)
          .s("1")
          .end()
          .s("#(1)~1")
          .end()
          .kw(ENDWHILE)
          .s("#(1)~2")
          .end()
          .kw(ENDWHILE)
          .s("#(2)~9")
          .end());
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(GetNum(2), 9);
  EXPECT_EQ(GlobalStack->StackP, 0);
}

// UNTIL tests after the body, so the body runs at least once, and a true condition removes the
// loop's entry from the stack.
TEST_F(StatementTest, RepeatUntil) {
  SetNum(1, 0);
  Run(Tokens().kw(tok::kw::REPEAT).s("#(1)~#(1)+1").end().kw(tok::kw::UNTIL).s("#(1)=4").end());
  EXPECT_EQ(GetNum(1), 4);
  EXPECT_EQ(GlobalStack->StackP, 0);

  SetNum(1, 0);
  Run(Tokens().kw(tok::kw::REPEAT).s("#(1)~#(1)+1").end().kw(tok::kw::UNTIL).s("1").end());
  EXPECT_EQ(GetNum(1), 1);  // a true condition runs the body once
}

TEST_F(StatementTest, GotoOutOfALoopFiftyTimesOverflowsTheStack) {
  // MARK 1: #(1) += 1; WHILE 1: IF #(1) < 100 THEN GOTO 1
  SetNum(1, 0);
  // A GOTO out of the loop does not remove the entry that WHILE pushed. The stack holds 50
  // entries, so after the pass with #(1) = 50 it is full, and the WHILE reached with #(1) = 51
  // fails. The limit of 100 is never reached, so each earlier pass does jump.
  Run(Tokens()
          .kw(tok::kw::MARK, 1)
          .s("#(1)~#(1)+1")
          .end()
          .kw(WHILE)
          .s("1")
          .end()
          .kw(IF)
          .s("#(1)<100")
          .kw(THEN)
          .kw(tok::kw::GOTO, 1)
          .end()
          .kw(ENDWHILE));
  EXPECT_EQ(LastError(), "Internal Stack Overflow");
  EXPECT_EQ(GetNum(1), 51);  // the 51st WHILE overflowed
  // ASSERT ends the test here if no message came, since back() on an empty vector is undefined.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back()[0], "ERROR: (Push)");
}

TEST_F(StatementTest, EndWhileWithoutWhileUnderflows) {
  Run(Tokens().kw(ENDWHILE).s("#(1)~1").end());
  EXPECT_EQ(LastError(), "Internal Stack Underflow");
  // The error ends the run before the assignment, and the failed pop leaves StackP at 0 instead of
  // below it.
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(GlobalStack->StackP, 0);
}

TEST_F(StatementTest, GotoUndefinedLabelContinuesAtPositionZero) {
  // Label 9 is undefined: the jump goes to position 0, and the program runs
  // again from its start until the condition fails.
  SetNum(1, 0);
  // The restart does not reset #(1): it is 1 and then 2 at the first two tests, which both jump,
  // and 3 at the third, which lets the program end.
  Run(Tokens().s("#(1)~#(1)+1").end().kw(IF).s("#(1)<3").kw(THEN).kw(tok::kw::GOTO, 9).end());
  EXPECT_EQ(GetNum(1), 3);
  EXPECT_EQ(LastError(), "");
}

TEST_F(StatementTest, BodiesAndInertKeywordsInStraightLine) {
  Run(Tokens()
          .kw(tok::kw::PROC, 1)
          .s("#(1)~1")
          .end()
          .kw(tok::kw::ENDPROC)
          .kw(tok::kw::FUNC, 2)
          .s("#(1)~2")
          .end()
          .kw(tok::kw::ENDPROC)
          .kw(tok::kw::PAGE, 1)
          .end()
          .s("#(1)~3")
          .end()
          .kw(tok::kw::ENDPAGE)
          .kw(tok::kw::CASE)
          .kw(tok::kw::ENDCASE)
          .kw(tok::kw::IS)
          .kw(tok::kw::R_IF_R)
          .kw(tok::kw::MARK, 4)
          .kw(tok::kw::ENDFIELD)
          .raw({99, 1, 200})
          .s("#(2)~5")
          .end());
  // All three bodies, PROC, FUNC and PAGE, assign to #(1), so a 0 shows that each was skipped. The
  // 5 in #(2) shows that the reader got past the inert keywords and the raw bytes to the last
  // statement.
  EXPECT_EQ(GetNum(1), 0);
  EXPECT_EQ(GetNum(2), 5);
  EXPECT_FALSE(UserQuit);
  EXPECT_EQ(LastError(), "");
}

TEST_F(StatementTest, RPageRStopsTheRunAndSkipsPages) {
  Run(Tokens().kw(tok::kw::R_PAGE_R).s("#(1)~1").end());
  // The keyword sets UserQuit, and the run stops before it reaches the assignment.
  EXPECT_TRUE(UserQuit);
  EXPECT_EQ(GetNum(1), 0);
}

TEST_F(StatementTest, ScanIndexesLabelsPagesAndKinds) {
  Load(Tokens()
           .kw(tok::kw::PROC, 7)
           .kw(tok::kw::ENDPROC)
           .kw(tok::kw::PAGE, 3)
           .end()
           .kw(tok::kw::ENDPAGE)
           .kw(tok::kw::FUNC, 2000)
           .kw(tok::kw::ENDPROC)
           .kw(tok::kw::MARK, 2001)  // outside the table: ignored
           .kw(tok::kw::MARK, 12));
  EXPECT_EQ(LabelKind(7), tok::kw::PROC);
  // The program starts at position 1: the keyword byte, PROC and '7' take 1 to 3. ENDPROC then
  // takes 4 and 5, PAGE 6 and 7, its digit 8 and the end byte 9, which puts the page body at 10.
  EXPECT_EQ(LabelPos(7), 4);  // just after the digit
  EXPECT_EQ(PagePos[3], 10);  // after the digits and the byte that ends the header
  EXPECT_EQ(LabelKind(2000), tok::kw::FUNC);
  // 2000 is the last label the table holds. A label that is not in it reads as position 0, the
  // same as one never defined.
  EXPECT_EQ(LabelPos(2001), 0);
  EXPECT_EQ(LabelKind(12), tok::kw::MARK);
  EXPECT_EQ(PC, 1);

  // A program whose first byte is the end indexes nothing.
  Store.Load(std::vector<Byte>{tok::EndOfProgram, tok::Keyword, tok::kw::MARK, '5'}, 1);
  // Store.Load only fills the store, so the scan is called here. It must stop at the end byte and
  // not index the MARK 5 behind it.
  ScanProgram();
  EXPECT_EQ(LabelPos(5), 0);
}

TEST_F(StatementTest, ReadingPastTheStoreStopsTheRun) {
  Store.Load({});  // no end-of-program byte anywhere
  // With no end byte to meet, the loop below ends when the reader passes the end of the store and
  // QuitDef is set.
  PC = 1;
  while (!QuitDef) DoIt(GetByte());
  EXPECT_EQ(LastError(), "PC has increased beyond the maximum file size");
  EXPECT_TRUE(UserQuit);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(GetByte(), tok::EndOfProgram);  // and stays there
  // Reading on after the error gives the end byte again without a second message, so a caller that
  // keeps reading does not repeat the report.
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace vxtest
