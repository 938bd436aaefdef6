// Damaged programs whose reading would never end: argument lists that leave
// the reader where it was, and fills whose count is far beyond the store.
// Each run must end, with the damage reported where it was found.
#include <string>
#include <vector>

#include "engine/fields.h"
#include "engine/gamefiles.h"
#include "engine/pages.h"
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

constexpr const char* kDamaged = "Damaged Program: An Argument List Does Not End";

class ProgressTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SysDir = "C:\\";
    ResetGameFiles();
  }
  void TearDown() override {
    CloseGameFiles();
    EngineTest::TearDown();
  }
  DriveC drive;
};

// A list left open by a terminator right after a number: the number is read
// again and again. One case for each kind of reader that reads to the end.
TEST_F(ProgressTest, AnOpenListEndsWithAReportInEveryReader) {
  drive.write("S.DAT", std::string(8, '\0'));
  const auto open = [] { return Tokens().cmd(cmd::OPEN).s("(").lit("S.DAT").s(")").end(); };
  struct Case {
    const char* name;
    Tokens program;
  };
  const std::vector<Case> cases = {
      {"WRITELN, the six bytes", Tokens().raw({0x0F, 0x31, 0x28, 0x35, 0x11})},
      {"WRITELN, two digits", Tokens().cmd(cmd::WRITELN).s("(12").end()},
      {"WRITELN after a text", Tokens().cmd(cmd::WRITELN).s("(").lit("A").s(",7").end()},
      {"WRITENUM", open().cmd(cmd::WRITENUM).s("(0,0,5").end()},
      {"SEARCHFILE", open().s("#(1)~").cmd(cmd::SEARCHFILE).s("(0,8,5").end()},
      {"ASSIGN", Tokens().cmd(cmd::ASSIGN).s("(#(0),5").end()},
      {"MESSAGE", Tokens().cmd(cmd::MESSAGE).s("(5").end()},
      {"FREEFIELD", Tokens().cmd(cmd::FREEFIELD).s("(5").end()},
      {"INPUTSTRING",
       Tokens().s("$(0)~").cmd(cmd::INPUTSTRING).raw({0}).s("(").lit("D").s(",3,5").end()},
      {"BUTTONMENU", Tokens().s("#(0)~").cmd(cmd::BUTTONMENU).s("(1,2,").lit("T").s(",5").end()},
      {"GETSUBSTRING", Tokens()
                           .s("$(0)~")
                           .cmd(cmd::GETSUBSTRING)
                           .raw({0})
                           .s("(")
                           .lit("a;b")
                           .s(",")
                           .lit(";")
                           .s(",5")
                           .end()},
      {"script call", Tokens().call(1).s("(5").end().kw(tok::kw::PROC, 1).kw(tok::kw::ENDPROC)},
      {"field block", Tokens()
                          .cmd(cmd::FIELD)
                          .s("(")
                          .lit("F")
                          .s(")")
                          .end()
                          .cmd(cmd::ASSIGN)
                          .s("(0,5")
                          .end()
                          .kw(tok::kw::ENDFIELD)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorString = "";
    Run(c.program);
    EXPECT_EQ(LastError(), kDamaged);
    // Reported where the reader stood still: on the number before the 17.
    ASSERT_GT(ErrorPC, 0);
    EXPECT_EQ((*PROG)[static_cast<std::size_t>(ErrorPC) + 1], tok::Terminator);
    CloseGameFiles();
    ResetPageState();
  }
  // Only the first WRITENUM value was written; the file kept its size.
  EXPECT_EQ(drive.read("S.DAT").size(), 8u);
}

TEST_F(ProgressTest, ListsThatMoveAreNotReported) {
  // Every argument form, and a list ended by a terminator after a text.
  Run(Tokens().cmd(cmd::ASSIGN).s("(#(10),1,(2),3*4,-5,#(10)+6,7)").end());
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetNum(10), 1);
  EXPECT_EQ(GetNum(14), 7);
  EXPECT_EQ(GetNum(15), 7);
  ErrorString = "";
  Run(Tokens().cmd(cmd::ASSIGN).s("($(3),").lit("x").end());
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(GetString(3).str(), "x");
}

TEST_F(ProgressTest, AddListWithAHugeCountTakesOnlyTheSlotsThereAre) {
  PutString(2, "two");
  PutString(748, "last");
  for (const char* count : {"2147483647", "749"}) {
    SCOPED_TRACE(count);
    Run(Tokens()
            .cmd(cmd::LIST)
            .s("(")
            .lit("L")
            .s(")")
            .end()
            .cmd(cmd::ADDLIST)
            .s("($(0),")
            .s(count)
            .s(")")
            .end()
            .kw(tok::kw::ENDFIELD));
    EXPECT_EQ(LastError(), "");
    ASSERT_NE(Fld[1], nullptr);
    ASSERT_EQ(Fld[1]->SubC, 2);
    EXPECT_EQ((*Fld[1]->Subs)[1].V, 2);
    EXPECT_EQ((*Fld[1]->Subs)[2].V, 748);
    ResetPageState();
  }
  // A start far below the store and a count that would overflow the index.
  Run(Tokens()
          .cmd(cmd::LIST)
          .s("(")
          .lit("L")
          .s(")")
          .end()
          .cmd(cmd::ADDLIST)
          .s("($(2147483000),2147483647)")
          .end()
          .kw(tok::kw::ENDFIELD));
  EXPECT_EQ(LastError(), "");
  ASSERT_NE(Fld[1], nullptr);
  EXPECT_EQ(Fld[1]->SubC, 0);
  ResetPageState();
}

TEST_F(ProgressTest, SaveTextRefusesACountNoFileCouldHold) {
  Run(Tokens().cmd(cmd::SAVETEXT).s("(").lit("OUT.TXT").s(",$(0),2147483647)").end());
  EXPECT_EQ(LastError(), "Too Many Lines: 2147483647");
  EXPECT_FALSE(std::filesystem::exists(drive.host("OUT.TXT")));
}

}  // namespace
}  // namespace vxtest
