// Script procedure calls and the run cycle.
#pragma once

#include <string_view>

#include "common/types.h"
#include "platform/kit.h"

namespace vxrun {

// Calls nested deeper than this are reported as a script error, so that no
// definition can exhaust the host's stack.
constexpr int MaxCallDepth = 1000;

// Calls label C with the argument list that follows in the stream.
void HandleIdentifier(Longint C);
// Calls label C without arguments, in the caller's locals; nothing when C is
// undefined.
void HandleCall(Longint C);

void StartRun();
// True, and the run stopped, once the program has been asked to end (the
// window closed, the event script used up). Every statement loop asks.
bool StopRequested();

// The check for a stop that a statement loop makes every round. While
// nothing the kit would answer has changed since the last check
// (platform::kit::StopStateChanges) and that check found nothing asked, the
// next check would find the same: only the countdown to the next poll for
// Ctrl+Break moves. In that state the loop may also run decoded statements,
// which stand for rounds of their own.
class StopCheck {
 public:
  // One round's check: true when the run has to stop.
  bool Stop();
  // Runs the statements decoded from PC on while no check can find more
  // than the countdown (engine/decoded.h).
  void RunDecoded();
  // The same right after Stop(), for the round it checked, when that round
  // starts at `at`; false when no decoded statement ran (PC unchanged).
  bool RunDecodedChecked(Word at);

 private:
  bool Calm() const;
  std::uint32_t seen_ = 0;
  bool calm_ = false;
};

// The straight-line phase: statements from PC on until the run stops.
void RunStraightLine();
void StopRun();
void BeforeRun();
void AfterRun(bool b);
void HandleProgramExitProc();
void RunProcedure(Word P);
void RunProgram();
// ENHANCE: Name is the definition's path without ".DEF".
void DoEnhance(std::string_view Name, std::string_view Title);

// The page phase of a run, shown after the straight-line phase unless
// UserQuit is set (engine/pagephase.cpp, engine/pages.h).
void HandlePage();

// Field layout and script text state reset by every run.
extern Integer FieldSpace;
extern Integer FieldXOffSet;
extern Integer FieldYOffSet;
extern Integer FieldCount;
extern Byte DEFTEXTCOLOR;
extern Byte CurrentColor;
extern String InputAllowedString;
extern Boolean InputUpperCase;
// The script's text pen, saved at the start of every run.
extern platform::kit::grafPort Pen;

}  // namespace vxrun
