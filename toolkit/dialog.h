// Styled text: one string with embedded codes for colour, style and the
// underlined hot-key letter.
//
//   &&c  c drawn underlined        ^*  bold on/off (11 pixels a character)
//   ^0..^F  pen colour 0..15       ^H, ^I, ^U  greyed, italic, underline on/off
//   ^Z  the start colour becomes the current pen colour
//   ^P"name"  skipped, draws nothing
//   ^^  one '^'                    ^x (anything else)  draws '^' and x
//
// Letters after '^' are taken in either case.
#pragma once

#include <string_view>

#include "common/types.h"

namespace vxbutton {

// Where the next styled string starts: the x of its first character and the
// y of its base line. Drawing does not move it.
extern Integer Dialog_X, Dialog_Y;
// The colour a styled string starts in.
extern Integer DialogColor;
// Bold, italic, underline and greyed while a string is drawn.
extern Boolean Dialog_B, Dialog_I, Dialog_U, Dialog_H;

void InitDialog();
void MoveDialogTo(Integer x, Integer y);
// TextFace from the four style flags.
void SetDAttributes();
// Draws S at (Dialog_X, Dialog_Y). Tran: only the glyphs are drawn;
// otherwise each character cell is filled with grey 24. The port's drawing
// state is the same afterwards.
void DialogString(std::string_view S, bool Tran);
// The width of S in pixels: 10 a character, 11 while bold, codes none.
Word DialogLength(std::string_view S);
// A button title at (x, y): bold, in the configured button text colour,
// greyed when not Active.
void WriteCodeString(Integer x, Integer y, std::string_view S, bool Active);

}  // namespace vxbutton
