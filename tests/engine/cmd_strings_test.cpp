// The text commands, run as command statements and as terms of
// expressions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cmd_harness.h"
#include "engine/cmd_strings.h"
#include "engine/vxrun.h"

namespace {

using vxrun::cmd::CONCAT;
using vxtest::Tokens;

struct TextCase {
  int command;
  std::string args;
  std::string expected;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << vxrun::CommandName(c.command) << c.args.substr(0, 40);
}

class TextCommands : public vxtest::CommandTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextCommands, DeliverText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Text(c.command, c.args), c.expected) << vxrun::CommandName(c.command) << c.args;
  EXPECT_EQ(LastError(), "");
}

const std::string k200(200, 'x');
const std::string k100(100, 'y');

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCommands,
    ::testing::Values(
        // CHR takes the low 8 bits, negative numbers included.
        TextCase{vxrun::cmd::CHR, "(65)", "A"}, TextCase{vxrun::cmd::CHR, "(321)", "A"},
        TextCase{vxrun::cmd::CHR, "(-191)", "A"}, TextCase{CONCAT, "(\"AB\",\"CD\")", "ABCD"},
        TextCase{CONCAT, "(\"" + k200 + "\",\"" + k100 + "\")", k200 + std::string(55, 'y')},
        TextCase{CONCAT, "(\"A\",12)", "A12"},
        // COPY: index below 1 counts as 1, beyond the end gives nothing,
        // negative count 0, long count the rest; huge values act as limits.
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",2,3)", "ELL"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",0,2)", "HE"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",-5,2)", "HE"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",5,1)", "O"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",6,1)", ""},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",2,-1)", ""},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",4,99)", "LO"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",70000,1)", ""},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",1,70000)", "HELLO"},
        // ... index and count are 16-bit: only their low 16 bits count.
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",65538,2)", "EL"},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",1,65536)", ""},
        TextCase{vxrun::cmd::COPY, "(\"HELLO\",1,-65535)", "H"},
        // DELETE removes nothing for count <= 0, index <= 0 or past the end.
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",2,2)", "HLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",0,2)", "HELLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",2,0)", "HELLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",2,-3)", "HELLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",4,99)", "HEL"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",6,1)", "HELLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",300,1)", "HELLO"},
        TextCase{vxrun::cmd::DELETE, "(\"HELLO\",1,99999)", ""},
        // INSERT: the first argument goes into the second.
        TextCase{vxrun::cmd::INSERT, "(\"XY\",\"HELLO\",3)", "HEXYLLO"},
        TextCase{vxrun::cmd::INSERT, "(\"XY\",\"HELLO\",0)", "XYHELLO"},
        TextCase{vxrun::cmd::INSERT, "(\"XY\",\"HELLO\",6)", "HELLOXY"},
        TextCase{vxrun::cmd::INSERT, "(\"XY\",\"HELLO\",99)", "HELLOXY"},
        TextCase{vxrun::cmd::INSERT, "(\"" + k100 + "\",\"" + k200 + "\",1)",
                 k100 + std::string(155, 'x')},
        TextCase{vxrun::cmd::STRUPPER, "(\"abc!z\xE4\")", "ABC!Z\xE4"},
        TextCase{vxrun::cmd::STRREV, "(\"ABC\")", "CBA"},
        TextCase{vxrun::cmd::STRREV, "(\"\")", ""},
        // Padding: the widths of the field routines; outside 0..255 clamped.
        TextCase{vxrun::cmd::PADC, "(\"ABC\",8)", "  ABC   "},
        TextCase{vxrun::cmd::PADC, "(\"" + k200 + "\",100)", std::string(100, 'x')},
        TextCase{vxrun::cmd::PADC, "(\"AB\",200)",
                 std::string(99, ' ') + "AB" + std::string(99, ' ')},
        TextCase{vxrun::cmd::PADC, "(\"AB\",300)",
                 std::string(126, ' ') + "AB" + std::string(127, ' ')},
        TextCase{vxrun::cmd::PADC, "(\"AB\",-3)", ""},
        TextCase{vxrun::cmd::PADL, "(\"AB\",4)", "  AB"},
        TextCase{vxrun::cmd::PADL, "(\"ABCDE\",3)", "ABC"},
        TextCase{vxrun::cmd::PADR, "(\"AB\",4)", "AB  "},
        TextCase{vxrun::cmd::PADR, "(\"ABCDE\",3)", "ABC"}, TextCase{vxrun::cmd::SPC, "(3)", "   "},
        TextCase{vxrun::cmd::SPC, "(-5)", ""},
        TextCase{vxrun::cmd::SPC, "(999)", std::string(255, ' ')},
        TextCase{vxrun::cmd::STRIP, "(\"  A B\t \")", "A B\t"},
        TextCase{vxrun::cmd::REPLACE, "(\"A\",\"AA\",\"BANANA\")", "BAANAANAA"},
        TextCase{vxrun::cmd::REPLACE, "(\"\",\"X\",\"ABC\")", "ABC"},
        TextCase{vxrun::cmd::REPLACE, "(\"AN\",\"\",\"BANANA\")", "BA"},
        TextCase{vxrun::cmd::REPLACE, "(\"A\",\"" + k100 + "\",\"AAA\")",
                 k100 + k100 + std::string(55, 'y')}));

struct NumCase {
  int command;
  std::string args;
  Longint expected;
};
void PrintTo(const NumCase& c, std::ostream* os) {
  *os << vxrun::CommandName(c.command) << c.args;
}

class TextNumberCommands : public vxtest::CommandTest,
                           public ::testing::WithParamInterface<NumCase> {};

TEST_P(TextNumberCommands, DeliverNumbers) {
  const NumCase& c = GetParam();
  EXPECT_EQ(Num(c.command, c.args), c.expected) << vxrun::CommandName(c.command) << c.args;
  EXPECT_EQ(LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextNumberCommands,
    ::testing::Values(
        // ORD reads a number as its decimal text; codes are unsigned; the
        // empty text has no first character and gives 0.
        NumCase{vxrun::cmd::ORD, "(\"A\")", 65}, NumCase{vxrun::cmd::ORD, "(5)", 53},
        NumCase{vxrun::cmd::ORD, "(\"\xC8\")", 200}, NumCase{vxrun::cmd::ORD, "(\"\")", 0},
        NumCase{vxrun::cmd::LENGTH, "(\"HELLO\")", 5}, NumCase{vxrun::cmd::LENGTH, "(\"\")", 0},
        NumCase{vxrun::cmd::LENGTH, "(12345)", 5},
        NumCase{vxrun::cmd::POS, "(\"LL\",\"HELLO\")", 3},
        NumCase{vxrun::cmd::POS, "(\"\",\"HELLO\")", 0},
        NumCase{vxrun::cmd::POS, "(\"Z\",\"HELLO\")", 0},
        NumCase{vxrun::cmd::POS, "(\"HELLO\",\"HEL\")", 0},
        NumCase{vxrun::cmd::STRCMP, "(\"ABC\",\"ABD\")", -1},
        NumCase{vxrun::cmd::STRCMP, "(\"AB\",\"ABC\")", -1},
        NumCase{vxrun::cmd::STRCMP, "(\"b\",\"B\")", 1},
        NumCase{vxrun::cmd::STRCMP, "(\"X\",\"X\")", 0},
        NumCase{vxrun::cmd::STRCMP, "(\"\xC8\",\"A\")", 1}));

using StringCommands = vxtest::CommandTest;

// The pieces come one by one, an empty one between two separators, then the
// empty text on every further call; a number as first argument sets nothing
// up, so the cutting goes on.
TEST_F(StringCommands, GetSubStringCutsPieceByPiece) {
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "(\"A;B;;C\",\";\")"), "A");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "()"), "B");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "(5)"), "");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "()"), "C");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "()"), "");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "()"), "");
  // Surplus arguments are read and ignored; a missing separator cuts
  // nothing.
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "(\"X,Y\",\",\",\"junk\",7)"), "X");
  EXPECT_EQ(Text(vxrun::cmd::GETSUBSTRING, "(\"P;Q\")"), "P;Q");
  EXPECT_EQ(LastError(), "");
}

// STRUPPER holds its argument while it reads the end of its list: a list
// that goes on still gives the first argument in capitals and leaves the
// next one in the argument registers; the result's number follows it.
TEST_F(StringCommands, UpperCaseKeepsItsArgumentWhileTheListEnds) {
  EXPECT_EQ(Text(vxrun::cmd::STRUPPER, "(\" $1f\")"), " $1F");
  EXPECT_EQ(vxrun::RNum, 31);
  EXPECT_EQ(Text(vxrun::cmd::STRUPPER, "(\"" + k200 + "\")"), std::string(200, 'X'));
  EXPECT_EQ(vxrun::RNum, 0);
  EXPECT_EQ(Text(vxrun::cmd::STRUPPER, "()"), "");
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(Text(vxrun::cmd::STRUPPER, "(\"ab\",\"cd\")"), "AB");
  EXPECT_EQ(vxrun::PStr.str(), "cd");
}

// Inside expressions: a text command as a text term (with its gap byte) and
// as an argument of another command, a number command as an operand.
TEST_F(StringCommands, CommandsInsideExpressions) {
  Run(Tokens()
          .s("$(0)~")
          .cmd(vxrun::cmd::STRUPPER)
          .raw({0})
          .s("(\"ab\")+\"c\"")
          .end()
          .s("$(1)~")
          .cmd(CONCAT)
          .raw({0})
          .s("(")
          .cmd(vxrun::cmd::STRREV)
          .raw({0})
          .s("(\"xy\"),\"z\")")
          .end()
          .s("#(2)~")
          .cmd(vxrun::cmd::LENGTH)
          .s("(\"ABC\")*2")
          .end());
  EXPECT_EQ(vxrun::GetString(0).str(), "ABc");
  EXPECT_EQ(vxrun::GetString(1).str(), "yxz");
  EXPECT_EQ(vxrun::GetNum(2), 6);
  EXPECT_EQ(LastError(), "");
}

// A number command as a later argument of another list opens its own list
// with a comma, as the compiler writes it: LENGTH inside COPY.
TEST_F(StringCommands, NumberCommandAsLaterArgument) {
  Run(Tokens()
          .s("$(0)~")
          .cmd(vxrun::cmd::COPY)
          .raw({0})
          .s("(\"HELLO\",")
          .cmd(vxrun::cmd::LENGTH)
          .s(",\"AB\"),2)")
          .end());
  EXPECT_EQ(vxrun::GetString(0).str(), "EL");
  EXPECT_EQ(LastError(), "");
}

// A handler reads its list and its end and leaves the reader on the byte
// after the list.
TEST_F(StringCommands, HandlerConsumesExactlyItsList) {
  LoadArgs("(\"AB\",4)\x11#(1)~9\x11");
  vxrun::DoPadR(0);
  EXPECT_EQ(vxrun::RStr.str(), "AB  ");
  EXPECT_EQ(vxrun::PeekByte(), vxrun::tok::Terminator);
  EXPECT_TRUE(vxrun::Pfirst);
}

// A list shorter than the handler reads ends there: the missing arguments
// are empty, and the statement after it is not eaten.
TEST_F(StringCommands, ShortListDoesNotReadOn) {
  vxrun::SetNum(1, 0);
  Run(Tokens().cmd(vxrun::cmd::COPY).s("(\"HELLO\")").end().s("#(1)~5").end());
  EXPECT_EQ(vxrun::RStr.str(), "");
  EXPECT_EQ(vxrun::GetNum(1), 5);
  Run(Tokens().cmd(vxrun::cmd::INSERT).s("(\"AB\")").end().s("#(1)~6").end());
  EXPECT_EQ(vxrun::RStr.str(), "AB");
  EXPECT_EQ(vxrun::GetNum(1), 6);
}

}  // namespace
