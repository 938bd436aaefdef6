// The text commands of the script language: ORD ... GETSUBSTRING. Each
// handler reads its own argument list with GetP and delivers its result
// through the Return routines.
#pragma once

#include "common/types.h"

namespace vxrun {

void DoOrd(int selector);
void DoChr(int selector);
void DoConCat(int selector);
void DoCopy(int selector);
void DoDelete(int selector);
void DoInsert(int selector);
void DoLength(int selector);
void DoPos(int selector);
void DoStrUpper(int selector);
void DoStrRev(int selector);
void DoPadC(int selector);
void DoPadL(int selector);
void DoPadR(int selector);
void DoSpc(int selector);
void DoStrip(int selector);
void DoReplace(int selector);
void DoStrCmp(int selector);
void DoGetSubString(int selector);

// What GETSUBSTRING still has to cut and the separator it cuts at. Both
// keep their contents from one call, and one run, to the next.
extern String SubString;
extern char SubChar;

}  // namespace vxrun
