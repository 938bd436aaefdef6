// The page-building commands on the headless screen: where rows go, the
// slots of help and free buttons and free areas, the input settings, the
// page moves, and the run's reset of all of it.
#include "../toolkit/toolkit_fixture.h"
#include "engine/pages.h"
#include "engine/vxrun.h"
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

// Runs page-building statements straight through DoIt on a graphics screen and collects the line
// count of each reported message, so a test can check widgets, slots and messages after a run.
class UiCommandTest : public toolkit_test::GraphicsTest {
 protected:
  void SetUp() override {
    toolkit_test::GraphicsTest::SetUp();
    AllocateStores();
    BeforeRun();
    RES = "GAME";
    SysDir = "C:\\";
    messages_.clear();
    Sink() = &messages_;
    // The lambda captures nothing, so it reaches the running test's messages_ through the static
    // Sink(); only the number of lines in each message is kept.
    ShowMessageLines = [](const std::vector<String>& l) { Sink()->push_back(l.size()); };
  }
  void TearDown() override {
    ClearPage();
    // Cleared while messages_ still exists, because Sink() keeps its pointer after the fixture is
    // destroyed.
    ShowMessageLines = nullptr;
    Local = nullptr;
    toolkit_test::GraphicsTest::TearDown();
  }
  // Runs the program (statements in `t`) as a page body runs.
  void Run(Tokens t) {
    // Does not call BeforeRun, so rows, slots and settings from an earlier Run in the same test
    // stay in place. The loop ends only once QuitDef is set.
    LoadTokens(t);
    Pfirst = true;
    while (!QuitDef) DoIt(GetByte());
  }
  // Appends a LIST or FIELD with an empty body. It changes `t` itself and returns it, so the
  // result can go straight into Run, which takes a copy.
  static Tokens& Block(Tokens& t, int command, const std::string& title) {
    return t.cmd(command).s("(\"" + title + "\")").end().kw(tok::kw::ENDFIELD);
  }
  static std::vector<std::size_t>*& Sink() {
    static std::vector<std::size_t>* s = nullptr;
    return s;
  }
  std::vector<std::size_t> messages_;
};

// A list takes two rows and a field or button one: lists at 1 and 3, field at 5, button on 6,
// field at 7, list at 8. With the starting pitch of 60, row 1 lies at 60, so the first list moves
// up (70 - 60) / 2 = 5 to 55, and row 6 gives the button 60 + 5 * 60 = 360.
TEST_F(UiCommandTest, ListsFieldsAndButtonsTakeTheirRows) {
  Tokens t;
  Block(t, cmd::LIST, "a");
  Block(t, cmd::LIST, "b");
  Block(t, cmd::FIELD, "c");
  t.cmd(cmd::BUTTON).s("(\"Go\",\"text\")").s("1").end();
  t.cmd(cmd::FIELDSPACE).s("(80)").end().cmd(cmd::FIELDSTART).s("(100)").end();
  Block(t, cmd::FIELD, "d");
  t.cmd(cmd::FIELDSPACE).s("(50)").end();
  Block(t, cmd::LIST, "e");
  Run(t);
  ASSERT_TRUE(Fld[1] && Fld[3] && Fld[5] && Fld[7] && Fld[8]);
  EXPECT_EQ(Fld[2], nullptr);
  // Lists on rows closer than 70 pixels move up by half the difference.
  EXPECT_EQ(Fld[1]->ScreenY, 55);
  EXPECT_EQ(Fld[3]->ScreenY, 175);
  EXPECT_EQ(Fld[5]->ScreenY, 300);
  EXPECT_EQ(Fld[5]->ScreenX, 25);
  ASSERT_NE(FB[1].B, nullptr);
  EXPECT_EQ(FB[1].B->Y1, 360);
  EXPECT_EQ(FB[1].B->X2 - FB[1].B->X1, 258);
  EXPECT_EQ(FB[1].F, 1);
  // Row 7 with pitch 80 from 100; row 8 with pitch 50, 10 pixels up.
  EXPECT_EQ(Fld[7]->ScreenY, 100 + 6 * 80);
  EXPECT_EQ(Fld[8]->ScreenY, 100 + 7 * 50 - 10);
  // The last list starts at row 8 and also takes row 9.
  EXPECT_EQ(FieldCount, 9);
  EXPECT_EQ(Fld[8]->FType, T_LIST);
  EXPECT_EQ(Fld[7]->FType, T_FIELD);
  EXPECT_EQ(Fld[5]->Title.str(), "c");
}

TEST_F(UiCommandTest, HelpButtonsNeedARowAndTheirFile) {
  ASSERT_EQ(platform::dos::MkDir("DEF"), platform::dos::kOk);
  dir_.Write("DEF\\GAME.HLP", {'x'});
  Tokens t;
  t.cmd(cmd::HELP).s("(\"HLP\")").end();  // before any row: no slot
  Block(t, cmd::FIELD, "a");
  Block(t, cmd::FIELD, "b");
  Block(t, cmd::FIELD, "c");
  t.cmd(cmd::HELP).s("(\"NONE\")").end();  // no such file: nothing
  // The part before the semicolon picks GAME.HLP, while D keeps the whole text. Three fields came
  // before, so the button goes to slot 3, at y 60 + 2 * 60 = 180.
  t.cmd(cmd::HELP).s("(\"HLP ; Gold\")").end();
  Run(t);
  for (int i = 0; i <= FreeFieldRow; ++i) {
    if (i == 3) continue;
    EXPECT_EQ(HB[i].B, nullptr) << i;
  }
  ASSERT_NE(HB[3].B, nullptr);
  EXPECT_EQ(HB[3].B->X1, 575);
  EXPECT_EQ(HB[3].B->Y1, 180);
  EXPECT_EQ(HB[3].D.str(), "HLP ; Gold");
  // Placed explicitly, and replacing the row's earlier button.
  Run(Tokens().cmd(cmd::HELP).s("(7,8,\"HLP\")").end());
  ASSERT_NE(HB[3].B, nullptr);
  EXPECT_EQ(HB[3].B->X1, 7);
  EXPECT_EQ(HB[3].B->Y1, 8);
  EXPECT_EQ(HB[3].D.str(), "HLP");
}

TEST_F(UiCommandTest, FreeButtonsAndAreasBeyondTheirSlotsAreIgnored) {
  Tokens t;
  for (int i = 0; i < 31; ++i) t.cmd(cmd::FREEBUTTON).s("(1,2,0,\"B\")").s("3").end();
  // Each area carries its index as its code, so slot 500 holding 499 shows that the 501st was
  // dropped and overwrote nothing.
  for (int i = 0; i < 501; ++i) t.cmd(cmd::FREEAREA).s("(1,2,3,4," + std::to_string(i) + ")").end();
  Run(t);
  EXPECT_EQ(FBC, 30);
  EXPECT_EQ(FB[30].F, 3);
  EXPECT_EQ(FAC, 500);
  EXPECT_EQ(FA[500].F, 499);
  EXPECT_EQ(FA[1].R.Xmax, 3);
  EXPECT_EQ(FieldCount, 0);  // free buttons take no row
  EXPECT_TRUE(messages_.empty());
}

TEST_F(UiCommandTest, TooManyRowsIsReported) {
  Tokens t;
  for (int i = 0; i < 30; ++i) Block(t, cmd::FIELD, "f");
  Run(t);
  EXPECT_TRUE(messages_.empty());
  // `t` still holds the first 30 fields, so this program has 31; a single message is expected all
  // the same.
  Run(Block(t, cmd::FIELD, "one too many"));
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(UserQuit);
}

TEST_F(UiCommandTest, InputSettingsAndPageMoves) {
  const std::string many(200, 'a');
  Tokens t;
  t.cmd(cmd::SETINPUTALLOWED).s("(\"" + many + "\")").end();
  t.cmd(cmd::SETINPUTUPCASE).s("(0)").end();
  t.cmd(cmd::NEXTPAGE).s("(9)").end().cmd(cmd::PREVPAGE).s("(4)").end();
  t.cmd(cmd::PAGEEXIT).raw({0}).s("12").end();
  Run(t);
  // The 200 characters given are cut to 128.
  EXPECT_EQ(InputAllowedString.length(), 128);
  EXPECT_FALSE(InputUpperCase);
  EXPECT_EQ(NextPage, 9);
  EXPECT_EQ(PrevPage, 4);
  EXPECT_EQ(PageExit, 12);

  // GOTOPAGE moves only to a page that has a body.
  Tokens pages;
  pages.cmd(cmd::GOTOPAGE).s("(5)").end();
  pages.kw(tok::kw::PAGE, 2).raw({tok::PageHeaderEnd}).kw(tok::kw::ENDPAGE);
  // Known values, so that a refused move shows as no change; page 5 has no header in this program,
  // only page 2 does.
  CurrentPage = 1;
  QuitPage = false;
  Run(pages);
  EXPECT_EQ(CurrentPage, 1);
  EXPECT_FALSE(QuitPage);
  pages = Tokens();
  pages.cmd(cmd::GOTOPAGE).s("(2)").end();
  pages.kw(tok::kw::PAGE, 2).raw({tok::PageHeaderEnd}).kw(tok::kw::ENDPAGE);
  Run(pages);
  EXPECT_EQ(CurrentPage, 2);
  EXPECT_TRUE(QuitPage);
}

TEST_F(UiCommandTest, ARunStartsWithoutTheWidgetsOfTheLastOne) {
  Tokens t;
  Block(t, cmd::FIELD, "a");
  t.cmd(cmd::FREEBUTTON).s("(1,2,0,\"B\")").s("3").end();
  t.cmd(cmd::FREEAREA).s("(1,2,3,4,5)").end();
  // Differs from the default pitch of 60, so the check after BeforeRun proves a reset.
  t.cmd(cmd::FIELDSPACE).s("(90)").end();
  Run(t);
  ASSERT_NE(Fld[1], nullptr);
  BeforeRun();
  for (int i = 1; i <= MaxFields; ++i) EXPECT_EQ(Fld[i], nullptr);
  for (const auto& b : FB) EXPECT_EQ(b.B, nullptr);
  EXPECT_EQ(FBC, 0);
  EXPECT_EQ(FAC, 0);
  EXPECT_EQ(FieldCount, 0);
  EXPECT_EQ(FieldSpace, 60);
  EXPECT_EQ(CurrentPage, 1);
}

}  // namespace
}  // namespace vxtest
