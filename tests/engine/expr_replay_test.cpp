// An expression is decoded once at its position and replayed when the
// reader comes back: values that change between visits must come out as a
// fresh evaluation gives them.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

class ExprReplayTest : public EngineTest {};

TEST_F(ExprReplayTest, LoopRoundsGiveWhatEachRoundsValuesMake) {
  struct Case {
    const char* expr;  // #(1) is the round: 0, 1, 2
    Longint rounds[3];
  } const cases[] = {
      {"7-#(1)", {7, 6, 5}},
      {"2^(#(1)+1)", {2, 4, 8}},
      {"-(#(1))*3", {0, -3, -6}},
      {"!(#(1))", {1, 0, 0}},
      {"(#(1)+1)*(#(1)+2)", {2, 6, 12}},
      {"#(1)z2", {0, 4, 8}},
      {"#(#(1)+20)", {100, 101, 102}},
      {"10/(#(1)+1)%4", {2, 1, 3}},
      {"#(1)>(0o#(1))=0", {1, 1, 0}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) SetNum(20 + i, 100 + i);
    Tokens t;
    t.s("#(1)~0").end().kw(tok::kw::WHILE).s("#(1)<3").end();
    t.s("#(10+#(1))~").s(c.expr).end().s("#(1)~#(1)+1").end().kw(tok::kw::ENDWHILE);
    Run(t);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetNum(10 + i), c.rounds[i]) << c.expr << " round " << i;
  }
}

TEST_F(ExprReplayTest, CallsInsideAnExpressionRunEveryTime) {
  // Function 5 counts its calls in #(30) and returns ten times the count; the
  // expression calls it each round.
  SetNum(30, 0);
  Tokens t;
  t.s("#(1)~0").end().kw(tok::kw::WHILE).s("#(1)<3").end();
  t.s("#(10+#(1))~").call(5).s("()").end().s("#(1)~#(1)+1").end().kw(tok::kw::ENDWHILE);
  t.kw(tok::kw::FUNC, 5).s("#(30)~#(30)+1").end().kw(tok::kw::RETURN).s("(#(30)*10)");
  t.kw(tok::kw::ENDPROC);
  Run(t);
  EXPECT_EQ(GetNum(30), 3);
  EXPECT_EQ(GetNum(10), 10);
  EXPECT_EQ(GetNum(12), 30);
  EXPECT_EQ(LastError(), "");
}

}  // namespace
}  // namespace vxtest
