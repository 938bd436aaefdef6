// The statement interpreter.
#pragma once

#include "common/types.h"

namespace vxrun {

// Executes the statement that starts with B, just read with GetByte.
void DoIt(Byte B);

void HandleIF();
void HandleWhile();
void HandleEndWhile();
void ExitWhile();
void HandleRepeat();
void HandleUntil();
void HandleGoto();
void HandleAssignNum();
void HandleAssignLNum();
void HandleAssignStr();
void HandleAssignLStr();

}  // namespace vxrun
