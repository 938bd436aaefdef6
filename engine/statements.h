// The statement interpreter.
#pragma once

#include "common/types.h"

namespace vxrun {

// Executes the statement that starts with B, just read with GetByte.
void DoIt(Byte B);

#ifdef VX_FUZZ_BUDGET
// Statements and list items executed in the current run (fuzz builds
// only), and the check that counts one more and stops the run past the
// budget.
extern long FuzzStatements;
bool FuzzBudgetSpent();
#endif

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
