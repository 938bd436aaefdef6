#include "engine/cmd_strings.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "engine/cmd_args.h"

namespace vxrun {

String SubString;
char SubChar = '\0';

namespace {

// Positions and counts outside any text (below 0, above 256) act exactly as
// their nearest limit would; clamping them keeps every computation in int
// range without changing a result.
int ClampPos(Longint n) {
  return static_cast<int>(std::clamp<Longint>(n, -1, 256));
}

// Widths and counts of the padding commands: 0..255, clamped.
int ClampWidth(Longint n) {
  return static_cast<int>(std::clamp<Longint>(n, 0, 255));
}

}  // namespace

// ORD(text): the code of the first character; the empty text has none and
// gives 0.
void DoOrd(int) {
  Args a;
  const String s = a.Str();
  a.End();
  ReturnNum(s.empty() ? 0 : static_cast<Byte>(s.at(1)));
}

// CHR(code): one character from the code's low 8 bits.
void DoChr(int) {
  Args a;
  const Longint code = a.Num();
  a.End();
  const char c = static_cast<char>(static_cast<Byte>(code));
  ReturnStr(std::string_view(&c, 1));
}

void DoConCat(int) {
  Args a;
  String s = a.Str();
  s += a.Str();
  a.End();
  ReturnStr(s);
}

// COPY(text, index, count). Index and count are 16-bit signed numbers (a
// larger argument keeps its low 16 bits, so 65538 is 2). An index below 1
// counts as 1, one beyond the text gives the empty text, a negative count
// counts as 0 and a count past the end gives the rest.
void DoCopy(int) {
  Args a;
  const String s = a.Str();
  int index = ClampPos(static_cast<Integer>(a.Num()));
  int count = ClampPos(static_cast<Integer>(a.Num()));
  a.End();
  if (index < 1) index = 1;
  if (count < 0) count = 0;
  String r;
  if (index <= s.length()) r = s.view().substr(index - 1, count);
  ReturnStr(r);
}

// DELETE(text, index, count): nothing is removed for count <= 0,
// index <= 0 or index beyond the text; a count past the end removes the
// rest.
void DoDelete(int) {
  Args a;
  const String s = a.Str();
  const int index = ClampPos(a.Num());
  const int count = ClampPos(a.Num());
  a.End();
  if (count <= 0 || index <= 0 || index > s.length()) {
    ReturnStr(s);
    return;
  }
  std::string r(s.view());
  r.erase(index - 1, count);
  ReturnStr(r);
}

// INSERT(piece, text, index): piece goes before position index of text; an
// index below 1 counts as 1, one beyond the end appends.
void DoInsert(int) {
  Args a;
  const String piece = a.Str();
  const String s = a.Str();
  int index = ClampPos(a.Num());
  a.End();
  index = std::clamp(index, 1, s.length() + 1);
  std::string r(s.view());
  r.insert(index - 1, piece.view());
  ReturnStr(String(r));
}

void DoLength(int) {
  Args a;
  const String s = a.Str();
  a.End();
  ReturnNum(s.length());
}

// POS(piece, text): 1-based position of the first occurrence; 0 when there
// is none or piece is empty.
void DoPos(int) {
  Args a;
  const String piece = a.Str();
  const String s = a.Str();
  a.End();
  Longint r = 0;
  if (!piece.empty()) {
    const auto p = s.view().find(piece.view());
    if (p != std::string_view::npos) r = static_cast<Longint>(p) + 1;
  }
  ReturnNum(r);
}

void DoStrUpper(int) {
  Args a;
  // The argument's characters, held while the end of the list is read; the
  // result is made in its register.
  char held[String::kCapacity];
  std::size_t n = 0;
  if (a.Read()) {
    n = static_cast<std::size_t>(PStr.length());
    std::memcpy(held, PStr.view().data(), n);
  }
  a.End();
  vxconst::UpperCaseInto(RStr, std::string_view(held, n));
  ReturnRStr();
}

void DoStrRev(int) {
  Args a;
  const String s = a.Str();
  a.End();
  std::string r(s.view());
  std::reverse(r.begin(), r.end());
  ReturnStr(r);
}

// PADC/PADL/PADR(text, width): a width outside 0..255 is clamped to it.
void DoPadC(int) {
  Args a;
  const String s = a.Str();
  const int w = ClampWidth(a.Num());
  a.End();
  ReturnStr(vxconst::PadC(s, w));
}

void DoPadL(int) {
  Args a;
  const String s = a.Str();
  const int w = ClampWidth(a.Num());
  a.End();
  ReturnStr(vxconst::PadL(s, w));
}

void DoPadR(int) {
  Args a;
  const String s = a.Str();
  const int w = ClampWidth(a.Num());
  a.End();
  ReturnStr(vxconst::PadR(s, w));
}

// SPC(count): a count outside 0..255 is clamped to it.
void DoSpc(int) {
  Args a;
  const int n = ClampWidth(a.Num());
  a.End();
  ReturnStr(vxconst::Spc(n));
}

void DoStrip(int) {
  Args a;
  const String s = a.Str();
  a.End();
  ReturnStr(vxconst::Strip(s));
}

// REPLACE(find, replacement, text).
void DoReplace(int) {
  Args a;
  const String find = a.Str();
  const String repl = a.Str();
  String s = a.Str();
  a.End();
  vxconst::Replace(find, repl, s, 255);
  ReturnStr(s);
}

// STRCMP(a, b): -1, 0 or 1 by unsigned byte order, a prefix first.
void DoStrCmp(int) {
  Args a;
  const String x = a.Str();
  const String y = a.Str();
  a.End();
  ReturnNum(String::Compare(x.view(), y.view()));
}

// GETSUBSTRING([text, separator]): a text first argument starts a new text
// to cut, the second argument's first character being the separator (none
// given, or an empty one, gives code 0, which a script's text hardly holds,
// so the whole text comes as one piece); further arguments are read and
// ignored. Then the next piece is cut off and delivered.
void DoGetSubString(int) {
  Args a;
  if (a.Read()) {
    if (a.Kind() == 1) {
      SubString = PStr;
      const String sep = a.Str();
      SubChar = sep.empty() ? '\0' : sep.at(1);
    }
    while (a.Read()) {
    }
  }
  ReturnStr(vxconst::GetSemiString(SubString, SubChar));
}

}  // namespace vxrun
