// Drawing the list on the headless screen: what redraws and what does not.
#include <gtest/gtest.h>

#include "shell/shell.h"
#include "toolkit/toolkit_fixture.h"

namespace shell {
namespace {

class MenuDrawTest : public toolkit_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    Defs.assign(kDefsBytes, 0);
    for (int i = 1; i <= 3; ++i) {
      DefTitle d;
      d.Title = "Entry " + std::to_string(i);
      d.FileName = "E" + std::to_string(i);
      PutDef(i, d);
    }
    NDefs = 3;
    TopDef = 1;
    CurrentDef = 1;
    DefType.fill(255);
    DefCol.fill(255);
    ShowDefs();
  }
  void TearDown() override {
    Defs.clear();
    NDefs = 0;
    GraphicsTest::TearDown();
  }
  // The blank end of row i's text, in the row's back colour.
  static Byte RowColour(int i) { return Pixel(515, 26 * i + 119); }
  static void Smear(int i) {
    kit::PenColor(0);
    kit::PaintRect(
        {100, static_cast<Integer>(26 * i + 112), 520, static_cast<Integer>(26 * i + 136)});
  }
};

TEST_F(MenuDrawTest, CursorUpAtTheFirstEntryRedrawsAndCursorDownAtTheLastDoesNot) {
  EXPECT_EQ(RowColour(1), 5);
  EXPECT_EQ(RowColour(2), 7);
  Smear(1);
  CursorUp();
  EXPECT_EQ(CurrentDef, 1);
  EXPECT_EQ(RowColour(1), 5);
  CursorDown();
  CursorDown();
  EXPECT_EQ(CurrentDef, 3);
  EXPECT_EQ(RowColour(3), 5);
  Smear(3);
  CursorDown();
  EXPECT_EQ(CurrentDef, 3);
  EXPECT_EQ(RowColour(3), 0);
}

TEST_F(MenuDrawTest, RowsPastTheLastEntryAreEmpty) {
  // The text cells of row 4 hold nothing but the row colour.
  EXPECT_TRUE(AreaIs(77, 26 * 4 + 118, 525, 26 * 4 + 133, 7));
  EXPECT_FALSE(AreaIs(77, 26 * 1 + 118, 525, 26 * 1 + 133, 5));
}

}  // namespace
}  // namespace shell
