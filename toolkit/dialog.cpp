/*
 * Draws and measures strings that carry their own style codes. DialogString walks the text once,
 * changing the pen or the four shared style flags at each code and drawing every other character;
 * DialogLength walks it separately to add up widths without drawing. The start position and colour
 * come from globals, so callers set Dialog_X, Dialog_Y and DialogColor first, as WriteCodeString
 * does for button titles.
 */
#include "toolkit/dialog.h"

#include "config/config.h"
#include "platform/kit.h"

namespace vxbutton {

namespace kit = platform::kit;

Integer Dialog_X = 3, Dialog_Y = 24;
Integer DialogColor = 1;
Boolean Dialog_B = false, Dialog_I = false, Dialog_U = false, Dialog_H = false;

namespace {

char Upcase(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The value of a hexadecimal digit, or -1.
int HexDigit(char c) {
  c = Upcase(c);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// The name after "^P" runs to the closing quote, or to position 80 of the
// string; returns the index just past what is skipped.
std::size_t SkipPicture(std::string_view S, std::size_t i) {
  constexpr std::size_t kLastPosition = 80;  // 1-based position in the string
  // In ^P"LOGO"x the index arrives at 2, steps over the quote, stops at the closing one at 7 and
  // returns 8, the x. Either kind of quote closes the name; with none, skipping ends at index 80
  // at the latest.
  if (i < S.size() && IsQuote(S[i])) ++i;    // the opening quote
  while (i < S.size() && i < kLastPosition && !IsQuote(S[i])) ++i;
  if (i < S.size() && IsQuote(S[i])) ++i;  // the closing quote
  return i;
}

}  // namespace

void InitDialog() {
  DialogColor = 1;
  kit::PenColor(1);
  kit::BackColor(24);
  Dialog_B = Dialog_I = Dialog_U = Dialog_H = false;
  Dialog_X = 3;
  Dialog_Y = 24;
}

void MoveDialogTo(Integer x, Integer y) {
  Dialog_X = x;
  Dialog_Y = y;
}

void SetDAttributes() {
  // The flags are combined into one face value, so changing a flag has no effect on drawing until
  // this is called.
  kit::TextFace(static_cast<Integer>((Dialog_B ? kit::cfBOLD : 0) | (Dialog_I ? kit::cfITALIC : 0) |
                                     (Dialog_U ? kit::cfUNDERLINE : 0) |
                                     (Dialog_H ? kit::cfGREYED : 0)));
}

void DialogString(std::string_view S, bool Tran) {
  kit::pusharea saved;
  kit::PushGrafix(saved);
  kit::MoveTo(Dialog_X, Dialog_Y);
  // Each string starts plain, whatever the previous one left switched on; a style the caller wants
  // has to be written into the string as a code.
  Dialog_B = Dialog_I = Dialog_U = Dialog_H = false;
  SetDAttributes();
  kit::RasterOp(Tran ? kit::zTRANSz : kit::zREPz);
  kit::BackColor(24);
  kit::PenColor(DialogColor);

  std::size_t i = 0;
  while (i < S.size()) {
    const char c = S[i];
    if (c == '&' && i + 1 < S.size() && S[i + 1] == '&') {
      // The marked character is drawn as it stands, even if it is '^'. A "&&" at the very end
      // draws nothing, and i then passes the end, which stops the loop.
      if (i + 2 < S.size()) {
        const bool underline = Dialog_U;
        Dialog_U = true;
        SetDAttributes();
        kit::DrawChar(S[i + 2]);
        // Restoring the earlier value, rather than clearing it, keeps underlining on when the mark
        // sits inside a ^U section.
        Dialog_U = underline;
        SetDAttributes();
      }
      i += 3;
      continue;
    }
    if (c != '^') {
      kit::DrawChar(c);
      ++i;
      continue;
    }
    if (i + 1 >= S.size()) break;  // a lone '^' at the end draws nothing
    const char code = S[i + 1];
    i += 2;
    // Digits are tried before the letter codes, so A to F always mean colours: "^b" selects colour
    // 11, not bold. A new letter code has to lie outside that range.
    if (const int colour = HexDigit(code); colour >= 0) {
      kit::PenColor(static_cast<Integer>(colour));
      continue;
    }
    switch (Upcase(code)) {
      case '*':
        Dialog_B = !Dialog_B;
        SetDAttributes();
        break;
      case 'H':
        Dialog_H = !Dialog_H;
        SetDAttributes();
        break;
      case 'I':
        Dialog_I = !Dialog_I;
        SetDAttributes();
        break;
      case 'U':
        Dialog_U = !Dialog_U;
        SetDAttributes();
        break;
      case 'Z':
        // PopGrafix restores the port but not this global, so the colour stays in force for later
        // strings unless the caller puts it back.
        DialogColor = kit::GetPort()->state.pnColor;
        break;
      case 'P':
        i = SkipPicture(S, i);
        break;
      case '^':
        kit::DrawChar('^');
        break;
      default:
        kit::DrawChar('^');
        kit::DrawChar(code);
        break;
    }
  }
  kit::PopGrafix(saved);
}

Word DialogLength(std::string_view S) {
  Word total = 0;
  Word width = 10;
  std::size_t i = 0;
  while (i < S.size()) {
    const char c = S[i];
    if (c == '&' && i + 1 < S.size() && S[i + 1] == '&') {
      i += 2;  // the marked character that follows counts as any other
      continue;
    }
    if (c == '^') {
      if (i + 1 >= S.size()) break;
      const char code = S[i + 1];
      if (code == '*') {
        // Only the characters between two marks are widened: "^*AB^*C" measures 11 + 11 + 10 = 32.
        width = width == 10 ? 11 : 10;
      } else if (code == '^') {
        total = static_cast<Word>(total + width);
      }
      i += 2;
      continue;
    }
    total = static_cast<Word>(total + width);
    ++i;
  }
  return total;
}

void WriteCodeString(Integer x, Integer y, std::string_view S, bool Active) {
  // The codes go in front because DialogString clears the flags on entry. They toggle, so a
  // further "^*" inside the title turns bold off.
  String text = Active ? String("^*") : String("^*^H");
  text += S;
  MoveDialogTo(x, y);
  // DialogColor is shared by all styled text and a ^Z in the title can change it too, so it is put
  // back after drawing.
  const Integer savedColour = DialogColor;
  DialogColor = config::ColData.BUTTONTEXTCOL;
  kit::grafPort pen;
  kit::GetPenState(pen);
  DialogString(text, false);
  kit::SetPenState(pen);
  DialogColor = savedColour;
}

}  // namespace vxbutton
