/*
 * Checks how strings with '^' and '&&' codes are measured by DialogLength and drawn by
 * DialogString. Drawing is tested by comparing pixels: Draw renders a coded string, Plain renders
 * the expected letters with direct kit calls, and both return a copy of the same strip of the
 * screen. The start point and DialogColor are shared state that outlives a call, so the tests set
 * them first or check what is left in them.
 */
#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using vxbutton::DialogLength;
using vxbutton::DialogString;
using vxbutton::MoveDialogTo;

TEST(DialogLengthTest, CountsCharactersAndNotCodes) {
  struct Case {
    const char* s;
    int width;
  };
  // A counted character is 10 wide and a bold one 11, and "^*" switches bold on and off:
  // "^4^*AB^*C" is 11 + 11 + 10 = 32. For "^P" the quotes count too: the 7 characters of "X.PCX"
  // with its quotes make 70.
  const Case cases[] = {
      {"&&OK", 20},
      {"^*&&OK", 22},
      {"^4^*AB^*C", 32},  // colour, bold, two letters, bold off, one letter
      {"A^^B", 30},
      {"^Q", 0},  // drawn as two characters, measured as none
      {"^e^E^H^I^U^ZX", 10},
      {"A&B", 30},  // a single '&' is a character
      {"AB^", 20},  // a '^' at the end is nothing
      {"AB&&", 20},
      {"^P\"X.PCX\"", 70},  // the quoted name's characters count
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogLength(c.s), c.width) << c.s;
}

class DialogStringTest : public GraphicsTest {
 protected:
  // The pixels of the character cells of a line at (10, 40), `width` wide.
  static std::vector<Byte> Strip(int width) {
    std::vector<Byte> out;
    // MoveDialogTo sets the baseline, so the cells begin kFontAscent rows above 40.
    for (int row = 40 - kit::kFontAscent; row < 40 - kit::kFontAscent + kit::kFontHeight; ++row) {
      for (int x = 10; x < 10 + width; ++x) out.push_back(Pixel(x, row));
    }
    return out;
  }
  static std::vector<Byte> Draw(std::string_view s, bool tran, Byte ground, int width = 0) {
    Fill(ground);
    MoveDialogTo(10, 40);
    DialogString(s, tran);
    // A width of 0 means the measured length. Strings whose length is not what they draw need an
    // explicit width: "^Q" measures 0, and an empty strip would compare nothing.
    return Strip(width ? width : DialogLength(s));
  }
  // What the kit itself draws for plain text in a colour.
  static std::vector<Byte> Plain(std::string_view s, Integer colour, Integer face, Byte ground,
                                 int width = 0) {
    Fill(ground);
    kit::grafPort pen;
    kit::GetPenState(pen);
    kit::RasterOp(kit::zREPz);
    kit::BackColor(24);
    kit::PenColor(colour);
    kit::TextFace(face);
    kit::MoveTo(10, 40);
    for (char c : s) kit::DrawChar(c);  // one call a character, as styled text draws
    // Measured while the face is still set, because bold text is wider; the pen state is put back
    // only afterwards.
    const std::vector<Byte> drawn = Strip(width ? width : kit::StringWidth(s));
    kit::SetPenState(pen);
    return drawn;
  }
};

TEST_F(DialogStringTest, OpaqueTextGivesTheSamePixelsOnAnyGround) {
  const std::vector<Byte> first = Draw("^*Bold ^4red &&hot", false, 40);
  EXPECT_EQ(Draw("^*Bold ^4red &&hot", false, 40), first);
  EXPECT_EQ(Draw("^*Bold ^4red &&hot", false, 77), first);  // every cell is filled with 24
  EXPECT_NE(Draw("^*Bold ^4red &&hot", true, 77), first);   // transparent lets the ground show
}

TEST_F(DialogStringTest, CodesSelectColourAndFace) {
  // The colour for text without a colour code. The third check shows that "^E" changed it for its
  // own string only.
  vxbutton::DialogColor = 1;
  EXPECT_EQ(Draw("^EAB", false, 40), Plain("AB", 14, 0, 40));
  EXPECT_EQ(Draw("^eAB", false, 40), Plain("AB", 14, 0, 40));
  EXPECT_EQ(Draw("AB", false, 40), Plain("AB", 1, 0, 40));
  EXPECT_EQ(Draw("^*AB", false, 40), Plain("AB", 1, kit::cfBOLD, 40));
  EXPECT_EQ(Draw("^uAB", false, 40), Plain("AB", 1, kit::cfUNDERLINE, 40));
  EXPECT_EQ(Draw("^hAB", false, 40), Plain("AB", 1, kit::cfGREYED, 40));
  EXPECT_EQ(Draw("^Q", false, 40, 40), Plain("^Q", 1, 0, 40, 40));
  EXPECT_EQ(Draw("A^^B", false, 40, 40), Plain("A^B", 1, 0, 40, 40));
  EXPECT_EQ(Draw("^P'PIC.PCX'AB", false, 40, 40), Plain("AB", 1, 0, 40, 40));
  EXPECT_EQ(Draw("AB^", false, 40, 40), Plain("AB", 1, 0, 40, 40));
}

TEST_F(DialogStringTest, HotKeyMarkUnderlinesOnlyItsCharacter) {
  // Copied before Fill wipes the screen for the hand-drawn version. That version uses pen colour
  // 1, the value DialogColor has to start with here.
  const std::vector<Byte> marked = Draw("&&OK", false, 40);
  // The same as "O" underlined followed by a plain "K".
  Fill(40);
  kit::RasterOp(kit::zREPz);
  kit::BackColor(24);
  kit::PenColor(1);
  kit::MoveTo(10, 40);
  kit::TextFace(kit::cfUNDERLINE);
  kit::DrawChar('O');
  kit::TextFace(0);
  kit::DrawChar('K');
  EXPECT_EQ(Strip(20), marked);
}

TEST_F(DialogStringTest, DrawingStateIsTheSameAfterwards) {
  // Values unlike those the string uses, so that a setting left behind would show. The string ends
  // with bold and underline still on, which must be undone as well.
  kit::PenColor(7);
  kit::BackColor(3);
  kit::TextFace(kit::cfITALIC);
  kit::RasterOp(kit::zTRANSz);
  kit::MoveTo(5, 6);
  MoveDialogTo(10, 40);
  DialogString("^*^2AB^uC", false);
  const kit::penState& st = kit::GetPort()->state;
  EXPECT_EQ(st.pnColor, 7);
  EXPECT_EQ(st.bkColor, 3);
  EXPECT_EQ(st.txFace, kit::cfITALIC);
  EXPECT_EQ(st.rasterOp, kit::zTRANSz);
  EXPECT_EQ(st.pnLoc.X, 5);
  EXPECT_EQ(st.pnLoc.Y, 6);
  EXPECT_EQ(vxbutton::Dialog_X, 10);  // the start point does not move
  EXPECT_EQ(vxbutton::Dialog_Y, 40);
}

TEST_F(DialogStringTest, ZKeepsThePenColourForLaterStrings) {
  vxbutton::DialogColor = 1;
  MoveDialogTo(10, 40);
  // "^5" alone would last only to the end of this string; "^Z" stores the 5 in DialogColor.
  DialogString("^5A^Z", false);
  EXPECT_EQ(vxbutton::DialogColor, 5);
}

TEST_F(DialogStringTest, ButtonTitleIsBoldInTheButtonColourAndGreyedWhenInactive) {
  config::ColData.BUTTONTEXTCOL = 9;
  Fill(40);
  vxbutton::WriteCodeString(10, 40, "Go", true);
  // Two bold letters at 11 pixels each fill the strip of 22.
  const std::vector<Byte> active = Strip(22);
  EXPECT_EQ(active, Plain("Go", 9, kit::cfBOLD, 40));
  Fill(40);
  kit::PenColor(7);
  vxbutton::WriteCodeString(10, 40, "Go", false);
  EXPECT_EQ(vxbutton::DialogColor, 1);
  EXPECT_EQ(kit::GetPort()->state.pnColor, 7);
  const std::vector<Byte> inactive = Strip(22);
  EXPECT_EQ(inactive, Plain("Go", 9, kit::cfBOLD | kit::cfGREYED, 40));
}

TEST_F(DialogStringTest, InitDialogSetsTheStart) {
  // Start from other values, so that the checks can only pass if InitDialog sets them.
  vxbutton::DialogColor = 9;
  MoveDialogTo(100, 100);
  vxbutton::InitDialog();
  EXPECT_EQ(vxbutton::DialogColor, 1);
  EXPECT_EQ(vxbutton::Dialog_X, 3);
  EXPECT_EQ(vxbutton::Dialog_Y, 24);
  EXPECT_EQ(kit::GetPort()->state.pnColor, 1);
  EXPECT_EQ(kit::GetPort()->state.bkColor, 24);
}

}  // namespace
}  // namespace toolkit_test
