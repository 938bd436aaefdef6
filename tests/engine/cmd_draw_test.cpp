// The text and drawing commands on the headless screen.
#include "../toolkit/toolkit_fixture.h"
#include "engine/vxrun.h"
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;
namespace kit = platform::kit;

std::string Cmd(int command, const std::string& args) {
  return "\x0F" + std::to_string(command) + "(" + args + ")";
}
std::string Lit(const std::string& s) {
  return "\"" + s + "\"";
}

class DrawCommandTest : public toolkit_test::GraphicsTest {
 protected:
  void SetUp() override {
    toolkit_test::GraphicsTest::SetUp();
    AllocateStores();
    Local = &locals_;
    BeforeRun();
    Local = &locals_;
  }
  void TearDown() override {
    Local = nullptr;
    toolkit_test::GraphicsTest::TearDown();
  }
  void Run(std::initializer_list<std::string> statements) {
    Tokens t;
    for (const auto& s : statements) t.s(s).end();
    RunTokens(t);
  }
  // Leftmost column holding a pixel of colour 15 in rows y-14..y+3.
  static int FirstInk(int y, int fromX = 0) {
    for (int x = fromX; x < 640; ++x)
      for (int r = y - 14; r <= y + 3; ++r)
        if (Pixel(x, r) == 15) return x;
    return -1;
  }
  LocalVarsType locals_;
};

TEST_F(DrawCommandTest, WriteContinuesAndWritelnMovesDown) {
  Fill(0);
  Run({Cmd(2, Lit("A") + ",5"), Cmd(2, Lit("B"))});
  // "A5" then "B" on one line from x = 3: the pen moved 30 pixels.
  EXPECT_EQ(Pen.state.pnLoc.X, 3 + 30);
  EXPECT_EQ(Pen.state.pnLoc.Y, 24);
  EXPECT_GE(FirstInk(24), 3);
  EXPECT_LT(FirstInk(24), 13);
  Run({Cmd(1, ""), Cmd(1, Lit("C"))});
  EXPECT_EQ(Pen.state.pnLoc.X, 3);
  EXPECT_EQ(Pen.state.pnLoc.Y, 24 + 48);
  Run({Cmd(9, "100,200"), Cmd(2, Lit("X"))});
  EXPECT_EQ(Pen.state.pnLoc.X, 110);
  EXPECT_GE(FirstInk(200), 100);
  EXPECT_LT(FirstInk(200), 110);
}

TEST_F(DrawCommandTest, WriteLeavesTheKitsStateAlone) {
  kit::PenColor(7);
  kit::MoveTo(400, 400);
  Run({Cmd(2, Lit("Q"))});
  kit::grafPort now;
  kit::GetPenState(now);
  EXPECT_EQ(now.state.pnColor, 7);
  EXPECT_EQ(now.state.pnLoc.X, 400);
}

TEST_F(DrawCommandTest, BarAndClearArea) {
  Run({Cmd(76, "4"), Cmd(122, "0,0,9,9")});
  EXPECT_TRUE(AreaIs(0, 0, 9, 9, 4));
  EXPECT_NE(Pixel(10, 10), 4);
  Run({Cmd(127, "0,0,9,9")});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(Pixel(x, y), Pixel(vxbutton::ScreenB, x, y));
}

TEST_F(DrawCommandTest, PixelsLinesAndRectangles) {
  Fill(0);
  Run({Cmd(76, "9"), Cmd(78, "5,6"), "#(1)~" + Cmd(79, "5,6"), Cmd(77, "20,20,29,20"),
       Cmd(80, "40,40,49,49")});
  EXPECT_EQ(GetNum(1), 9);
  EXPECT_TRUE(AreaIs(20, 20, 29, 20, 9));
  EXPECT_TRUE(AreaIs(40, 40, 49, 40, 9));
  EXPECT_TRUE(AreaIs(49, 40, 49, 49, 9));
  EXPECT_EQ(Pixel(45, 45), 0);
}

TEST_F(DrawCommandTest, TitlesAndDialogLength) {
  Run({Cmd(107, Lit("A") + "," + Lit("B")), Cmd(107, Lit("One")), "#(1)~" + Cmd(147, Lit("ABCD"))});
  EXPECT_EQ(ProgramTitle1.str(), "One");
  EXPECT_EQ(ProgramTitle2.str(), "");
  EXPECT_EQ(GetNum(1), 40);
}

TEST_F(DrawCommandTest, DrawButtonFillsTheFace) {
  Fill(0);
  Run({Cmd(128, "100,100,160,130")});
  EXPECT_EQ(Pixel(130, 115), 24);
  EXPECT_NE(Pixel(100, 100), 0);  // the bevel
}

}  // namespace
}  // namespace vxtest
