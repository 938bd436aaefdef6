// Limits at their edges, where the other units' tests stop short of the
// last step: calls nested exactly as deep as allowed, and one more.
#include <string>

#include "engine/engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

class LimitsTest : public EngineTest {};

TEST_F(LimitsTest, AThousandNestedCallsRunAndOneMoreIsReported) {
  // PROC 1(n): IF n > 0 THEN 1(n - 1); #(1) := #(1) + 1.
  const auto program = [](int n) {
    return Tokens()
        .call(1)
        .s("(" + std::to_string(n) + ")")
        .end()
        .kw(tok::kw::PROC, 1)
        .kw(tok::kw::IF)
        .s("@(0)>0")
        .kw(tok::kw::THEN)
        .call(1)
        .s("(@(0)-1)")
        .end()
        .s("#(1)~#(1)+1")
        .end()
        .kw(tok::kw::ENDPROC);
  };
  SetNum(1, 0);
  Run(program(MaxCallDepth - 1));  // the calls for n = 999 .. 0
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetNum(1), MaxCallDepth);

  SetNum(1, 0);
  Run(program(MaxCallDepth));
  EXPECT_EQ(LastError(), "Procedure Calls Nested Too Deeply");
  EXPECT_EQ(CurrentStack, GlobalStack);
  EXPECT_EQ(Local, &locals);
}

TEST_F(LimitsTest, DeepFunctionRecursionInsideExpressionsIsReportedCleanly) {
  // FUNC 1(n): IF n > 0 ... RETURN n + 1(n - 1) ... RETURN 0. Every level
  // is also an expression inside its caller's, and the expression nesting
  // limit (which guards the host's stack) comes before the call limit.
  const auto program = [](int n) {
    return Tokens()
        .s("#(1)~")
        .call(1)
        .s("(" + std::to_string(n) + ")")
        .end()
        .kw(tok::kw::FUNC, 1)
        .kw(tok::kw::IF)
        .s("@(0)>0")
        .end()
        .kw(tok::kw::RETURN)
        .s("(@(0)+(")
        .call(1)
        .s("(@(0)-1)))")
        .kw(tok::kw::ENDIF)
        .kw(tok::kw::RETURN)
        .s("(0)")
        .kw(tok::kw::ENDPROC);
  };
  Run(program(200));
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetNum(1), 200 * 201 / 2);
  for (int n : {MaxCallDepth, 5 * MaxCallDepth}) {
    SCOPED_TRACE(n);
    ErrorString = "";
    Run(program(n));
    EXPECT_EQ(LastError(), "Expression Nested Too Deeply");
    EXPECT_EQ(CurrentStack, GlobalStack);
    EXPECT_EQ(Local, &locals);
  }
}

}  // namespace
}  // namespace vxtest
