// Numeric and text expressions, and the argument readers.
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

// Evaluates expressions by running small programs that assign them, and calls the readers GetExp,
// GetP and GetPV directly on a loaded program. The readers take bytes at PC and leave results in
// shared registers: PNum and PStr for arguments, RNum and RStr for returned values. Pfirst must be
// true when GetP starts a list; GetP clears it after the first argument and sets it again at the
// closing parenthesis.
class ExprTest : public EngineTest {};

struct Case {
  const char* expr;
  Longint value;
};

TEST_F(ExprTest, OperatorsAndPrecedence) {
  SetNum(5, 42);
  // Equal operators group from the left: 2^3^2 is 8^2 = 64, and 7-2-1 is 4. A negative exponent
  // gives the base back, and dividing by zero gives 0 without an error. Shift counts are taken
  // modulo 32, so 1z33 shifts by 1 and gives 2, while x shifts in zeros: -1x28 leaves the top four
  // bits, 15. Arithmetic and literals wrap at 32 bits, so 4294967296 reads as 0.
  const Case cases[] = {
      {"2^3", 8},
      {"2^0", 1},
      {"2^1", 2},
      {"5^-1", 5},
      {"2^3^2", 64},
      {"7/0", 0},
      {"7%0", 0},
      {"-7/2", -3},
      {"-7%2", -1},
      {"3>2", 1},
      {"3=2", 0},
      {"0a5", 0},
      {"0o5", 1},
      {"!0", 1},
      {"!7", 0},
      {"1z4", 16},
      {"-1x28", 15},
      {"1z33", 2},
      {"#(5)", 42},
      {"#(6000)", 0},
      {"#-1", 0},
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"-(3)", -3},
      {"3n2", 1},
      {"2g2", 1},
      {"1l0", 0},
      {"2<3", 1},
      {"6|1", 7},
      {"6q3", 5},
      {"6&3", 2},
      {"7-2-1", 4},
      {"2+3=5", 1},
      {"4294967296", 0},
      {"2147483647", 2147483647},
      {"2147483647+1", -2147483647 - 1},
      {"3^40", 689956897},  // wraps
      {"(0-2147483647-1)/-1", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    // Eval presets #(0) to -999, so an assignment that never ran cannot pass for an expected 0.
    EXPECT_EQ(Eval(c.expr), c.value) << c.expr;
    EXPECT_EQ(LastError(), "") << c.expr;
  }
}

TEST_F(ExprTest, LocalNumbersAsOperands) {
  Run(Tokens().s("@(50)~7").end().s("#(1)~@(50)").end().s("#(2)~@(100)").end());
  EXPECT_EQ(GetNum(1), 7);
  EXPECT_EQ(GetNum(2), 0);
}

TEST_F(ExprTest, WhereTheReaderStandsAfterAnExpression) {
  struct End {
    Tokens program;
    Word expected;  // position of PC after GetExp
  };
  const End ends[] = {
      {Tokens().s("12,3"), 3},                  // on the ','
      {Tokens().s("12~3"), 3},                  // on the '~'
      {Tokens().s("12)3"), 3},                  // on the unmatched ')'
      {Tokens().s("12").end(), 2},              // on the last digit
      {Tokens().s("(1+2)").end(), 5},           // on the ')'
      {Tokens().s("12").kw(tok::kw::THEN), 3},  // on the 12 marker
  };
  for (const End& e : ends) {
    // Before a separator PC moves past the value and onto the separator; before a terminator it
    // stays on the expression's own last byte, so the terminator is still to be read.
    Load(e.program);
    const Longint v = GetExp();
    EXPECT_EQ(PC, e.expected) << "value " << v;
  }
}

TEST_F(ExprTest, ErrorsAreReported) {
  Eval("(1+2 3");
  EXPECT_EQ(LastError(), "Unbalanced Parentheses!");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back()[0], "ERROR: (Level7)");
  EXPECT_TRUE(UserQuit);

  // Loading again clears QuitDef, which lets this error replace the previous one.
  Eval("");
  EXPECT_EQ(LastError(), "Invalid Token Type >)< (41) Token Type:1");
  EXPECT_EQ(messages.back()[0], "ERROR: (PRIMITIVE)");

  Eval("!#(1)");  // a second prefix needs parentheses
  EXPECT_EQ(LastError().rfind("Invalid Token Type >", 0), 0u);
}

TEST_F(ExprTest, GetPOverAMixedList) {
  Load(Tokens().s("(5,").lit("AB").s(")").end());
  Pfirst = true;
  // GetP returns 2 for a number and 1 for text. A number fills PStr with its digits too, while
  // text that is no number sets PNum to 0.
  EXPECT_EQ(GetP(), 2);
  EXPECT_EQ(PNum, 5);
  EXPECT_EQ(PStr.str(), "5");
  EXPECT_FALSE(Pfirst);
  EXPECT_EQ(GetP(), 1);
  EXPECT_EQ(PStr.str(), "AB");
  EXPECT_EQ(PNum, 0);
  EXPECT_EQ(GetP(), 0);  // consumes the ')'
  EXPECT_TRUE(Pfirst);
  EXPECT_EQ(PeekByte(), tok::Terminator);
  // The end leaves the last argument in the registers.
  EXPECT_EQ(PStr.str(), "AB");
}

TEST_F(ExprTest, GetPKindsOfCallsAndTextTerms) {
  // A PROC call is read as text, a FUNC call as a number. A script call in
  // a numeric expression leaves the reader on the call's own ')', so the
  // next GetP ends the list there.
  Load(Tokens()
           .s("(`(0)+")
           .lit("x")
           .s(",")
           .call(1)
           .s("()")
           .s(",")
           .call(2)
           .s("()")
           .s(")")
           .end()
           .kw(tok::kw::PROC, 1)
           .kw(tok::kw::RETURN)
           .s("(")
           .lit("p")
           .s(")")
           .kw(tok::kw::ENDPROC)
           .kw(tok::kw::FUNC, 2)
           .kw(tok::kw::RETURN)
           .s("(9)")
           .kw(tok::kw::ENDPROC));
  locals.S[0] = "L";
  EXPECT_EQ(GetP(), 1);
  EXPECT_EQ(PStr.str(), "Lx");
  EXPECT_EQ(GetP(), 1);
  EXPECT_EQ(PStr.str(), "p");
  EXPECT_EQ(GetP(), 2);
  EXPECT_EQ(PNum, 9);
  EXPECT_EQ(GetP(), 0);
  EXPECT_EQ(PeekByte(), ')');
  EXPECT_EQ(LastError(), "");
}

TEST_F(ExprTest, MarkLabelAndResultlessCommandEndTheListUnread) {
  Load(Tokens().s("(").call(3).s("(").s(")").end().kw(tok::kw::MARK, 3));
  // The opening parenthesis is consumed, but a token that yields no value stays for the next
  // reader.
  EXPECT_EQ(GetP(), 0);
  EXPECT_EQ(PeekByte(), tok::Identifier);
  Load(Tokens().s("(").cmd(cmd::CLRSCR).s("()").end());
  EXPECT_EQ(GetP(), 0);
  EXPECT_EQ(PeekByte(), tok::Command);
}

TEST_F(ExprTest, GetPVKinds) {
  const std::pair<const char*, int> kinds[] = {
      {"(#(7))", 2}, {"($(7))", 1}, {"(@(7))", 4}, {"(`(7))", 3}, {"(%(7))", 0}};
  for (const auto& [text, kind] : kinds) {
    Load(Tokens().s(text).end());
    // The kind comes from the prefix and PNum gets the index, not the variable's value; an unknown
    // prefix gives kind 0 but its index is still read.
    EXPECT_EQ(GetPV(), kind) << text;
    EXPECT_EQ(PNum, 7) << text;
  }
}

TEST_F(ExprTest, TextExpressions) {
  PutString(4, "ab");
  locals.S[2] = "cd";
  Run(Tokens()
          .s("$(1)~")
          .lit("x")
          .s("+$(4)+`(2)+`(16)")
          .end()
          .s("$(2)~")
          .raw({'"', 31, 'q', 30, '"'})
          .end());
  EXPECT_EQ(GetString(1).str(), "xabcd");
  // Inside a literal byte 31 becomes a double quote and byte 30 a single one, so text can hold the
  // quote that would otherwise end it.
  EXPECT_EQ(GetString(2).str(), "\"q'");

  // Two terms of 200 characters: the result is cut to 255.
  locals.S[0] = std::string(200, 'a');
  locals.S[1] = std::string(200, 'b');
  Run(Tokens().s("`(3)~`(0)+`(1)").end());
  EXPECT_EQ(locals.S[3].length(), 255);
  // Positions count from 1: 1 to 200 hold 'a', and the last 55 of the 255 hold 'b'.
  EXPECT_EQ(locals.S[3].at(255), 'b');
}

TEST_F(ExprTest, ReturnRoutinesFillBothRegisters) {
  ReturnStr("12");
  EXPECT_EQ(RNum, 12);
  ReturnStr("x");
  EXPECT_EQ(RNum, 0);
  ReturnNum(-5);
  EXPECT_EQ(RStr.str(), "-5");
  ReturnBol(true);
  EXPECT_EQ(RNum, 1);
  EXPECT_EQ(RStr.str(), "1");
}

TEST_F(ExprTest, LiteralHoldingEndOfProgramStopsTheRun) {
  Run(Tokens().s("$(1)~").raw({'"', 'a', 27, 'b', '"'}).end().s("#(1)~5").end());
  EXPECT_TRUE(QuitDef);
  EXPECT_NE(GetNum(1), 5);
}

TEST_F(ExprTest, DeepNestingIsReportedNotRecursed) {
  Eval(std::string(5000, '(') + "1");
  EXPECT_EQ(LastError(), "Expression Nested Too Deeply");
  // One box, not one for each level being unwound.
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace vxtest
