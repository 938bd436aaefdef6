// The variable and string-store commands: ASSIGN, SUM, SETSTRINGSIZE,
// CLEARSTRINGS, SORT and COPYSTRINGS.
#pragma once

namespace vxrun {

void DoAssign(int selector);
void DoSum(int selector);
void DoStringSize(int selector);
void DoClearString(int selector);
void DoSort(int selector);
void DoCopyStrings(int selector);

}  // namespace vxrun
