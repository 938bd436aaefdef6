// The credits screen's colour cycle on the headless screen.
#include <gtest/gtest.h>

#include "common/timer.h"
#include "shell/shell.h"
#include "toolkit/toolkit_fixture.h"

namespace shell {
namespace {

using CreditsTest = toolkit_test::GraphicsTest;

// Entry i of the test palette: a colour no other entry has.
kit::palData Colour(int i) {
  return kit::palData{static_cast<Word>(i * 256), static_cast<Word>(i * 7), 3};
}

kit::palData Hardware(int i) {
  kit::palData e;
  kit::ReadPalette(0, static_cast<Integer>(i), static_cast<Integer>(i), &e);
  return e;
}

bool Same(const kit::palData& a, const kit::palData& b) {
  return a.palRed == b.palRed && a.palGreen == b.palGreen && a.palBlue == b.palBlue;
}

TEST_F(CreditsTest, EachStepMovesTheCycleColoursUpByOneAndTheLastToTheFirst) {
  for (int i = 0; i < 256; ++i) MainP[i] = Colour(i);
  kit::WritePalette(0, 0, 255, MainP);
  ColourCycleStep();
  EXPECT_TRUE(Same(Hardware(32), Colour(63)));
  for (int i = 33; i <= 63; ++i) EXPECT_TRUE(Same(Hardware(i), Colour(i - 1))) << i;
  // Only 32..63 change on the screen; entry 0 of MainP keeps the moved colour.
  EXPECT_TRUE(Same(Hardware(0), Colour(0)));
  EXPECT_TRUE(Same(Hardware(31), Colour(31)));
  EXPECT_TRUE(Same(Hardware(64), Colour(64)));
  EXPECT_TRUE(Same(MainP[0], Colour(63)));
}

TEST_F(CreditsTest, ACycleOfThirtyTwoStepsLastsAboutASecondAndEndsWhereItBegan) {
  for (int i = 0; i < 256; ++i) MainP[i] = Colour(i);
  kit::WritePalette(0, 0, 255, MainP);
  const Longint start = vxconst::ReadTimer();
  ColourCycle();
  EXPECT_GE(vxconst::ReadTimer() - start, 32 * 30);
  for (int i = 32; i <= 63; ++i) EXPECT_TRUE(Same(Hardware(i), Colour(i))) << i;
  EXPECT_TRUE(Same(MainP[0], Colour(32)));
}

}  // namespace
}  // namespace shell
