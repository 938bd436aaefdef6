// Commands that ask about the system, wait, read keys, make sounds, run
// programs and read or set the definition's game path and parameters.
#pragma once

#include "common/types.h"

namespace vxrun {

// The engine's version, as GETVERSION gives it.
constexpr const char* kVersion = "200";

void DoGetVersion(int selector);
void DoDosVersion(int selector);
void DoGetenv(int selector);
void DoDelay(int selector);
void DoWait(int selector);
void DoPause(int selector);
// Runs a DOS program in DOSBox and comes back to the screen as it was.
void DoExec(int selector);
void DoReadKey(int selector);
void DoKeypressed(int selector);
void DoSound(int selector);
void DoNoSound(int selector);
void DoNoise(int selector);
void DoBeep(int selector);
void DoReadTimer(int selector);
void DoElapsedTime(int selector);
void DoGetParameters(int selector);
void DoSetParameters(int selector);
void DoGetGamePath(int selector);
void DoSetGamePath(int selector);
void DoGetDefName(int selector);

// The scan code READKEY delivers on its next call after an extended key
// (0 when none is pending). Cleared at the start of every run.
extern Byte PendingScan;

}  // namespace vxrun
