// The expression readers and the argument and result registers of the
// built-in commands.
#pragma once

#include "common/types.h"

namespace vxrun {

// Argument registers: the argument read last, always in both forms.
extern String PStr;
extern Longint PNum;
// The next GetP is the first of a list and may consume its opening '('.
extern Boolean Pfirst;
// Result registers: the result of the last command or script function.
extern String RStr;
extern Longint RNum;

// Reads one numeric expression at PC. Afterwards PC stands on the ',', '~'
// or unmatched ')' that ended it, on its last byte when 17 ended it, or on
// any other byte that ended it.
Longint GetExp();
// Reads one text expression: terms joined by '+'.
String GetStr();
// Next argument of a list: 0 = end of list (consumed), 1 = text, 2 = number.
int GetP();
// Variable-reference argument: 1 global text, 2 global number, 3 local text,
// 4 local number, 0 not a variable; PNum holds the index.
int GetPV();

void ReturnStr(const String& S);
// RStr has been written in place: RNum follows it, as after ReturnStr.
void ReturnRStr();
void ReturnNum(Longint N);
void ReturnBol(bool B);

}  // namespace vxrun
