// The statement interpreter: one statement per call of DoIt.
#include "engine/statements.h"

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "engine/scan.h"
#include "engine/tokens.h"
#include "engine/vars.h"

namespace vxrun {

namespace {

// Reads until a 12 has been read whose following byte (not consumed) is
// `keyword`, or the run stops. Skips procedure and page bodies.
void SkipTo(Byte keyword) {
  while (!QuitDef) {
    // GetByte sets QuitDef at the end byte or past the store, so a body without its closing
    // keyword still ends the loop.
    if (GetByte() == tok::Keyword && PeekByte() == keyword) return;
  }
}

// Consumes the '~' between an assignment's index and its value.
void SkipAssign() {
  if (PeekByte() == tok::Assign) GetByte();
}

}  // namespace

void DoIt(Byte B) {
  // Only a keyword byte takes a second byte from the stream; any other byte selects its action
  // alone.
  const Action action = B == tok::Keyword ? KeywordAction(GetByte()) : ByteAction(B);
  switch (action) {
    case Action::AssignNum:
      HandleAssignNum();
      break;
    case Action::AssignStr:
      HandleAssignStr();
      break;
    case Action::AssignLNum:
      HandleAssignLNum();
      break;
    case Action::AssignLStr:
      HandleAssignLStr();
      break;
    case Action::Call:
      HandleIdentifier(GetLabel());
      break;
    case Action::Command:
      HandleCommand(GetLabel());
      break;
    case Action::Stop:
      QuitDef = true;
      break;
    case Action::If:
      HandleIF();
      break;
    case Action::While:
      HandleWhile();
      break;
    case Action::EndWhile:
      HandleEndWhile();
      break;
    case Action::SkipProc:
      SkipTo(tok::kw::ENDPROC);
      break;
    case Action::SkipPage:
      SkipTo(tok::kw::ENDPAGE);
      break;
    case Action::Goto:
      HandleGoto();
      break;
    case Action::Repeat:
      HandleRepeat();
      break;
    case Action::Until:
      HandleUntil();
      break;
    case Action::Quit:
      QuitDef = true;
      UserQuit = true;
      break;
    case Action::Nothing:
      break;
  }
}

void HandleAssignNum() {
  // Index and value are read in separate statements because each GetExp moves PC; as arguments of
  // one call their order would be unspecified.
  const Longint index = GetExp();
  SkipAssign();
  const Longint value = GetExp();
  SetNum(index, value);
}

void HandleAssignLNum() {
  const Longint index = GetExp();
  SkipAssign();
  const Longint value = GetExp();
  SetLNum(index, value);
}

void HandleAssignStr() {
  const Longint slot = GetExp();
  SkipAssign();
  const String s = GetStr();
  PutString(slot, s);
}

void HandleAssignLStr() {
  const Longint index = GetExp();
  SkipAssign();
  const String s = GetStr();
  PutLString(index, s);
}

void HandleIF() {
  // When the condition holds, PC already stands at the body, which runs as ordinary statements.
  if (GetExp() != 0) return;
  scan::Live reader;
  scan::SkipIf(reader);
}

void HandleWhile() {
  // DoIt has read two bytes, so a WHILE at 100 has PC at 102 and pushes 100. This must precede
  // GetExp, which moves PC.
  CurrentStack->PUSH(static_cast<Longint>(PC) - 2);
  if (GetExp() == 0) ExitWhile();
}

void ExitWhile() {
  // The skip reads past ENDWHILE without running HandleEndWhile, so the entry is popped here or it
  // would stay on the stack.
  CurrentStack->POP();
  scan::Live reader;
  scan::SkipWhile(reader);
}

void HandleEndWhile() {
  const Longint back = CurrentStack->POP();
  // Returning to the WHILE itself tests the condition again and pushes a new entry for the one
  // just popped.
  if (!QuitDef) PC = static_cast<Word>(back);
}

void HandleRepeat() {
  CurrentStack->PUSH(static_cast<Longint>(PC) - 2);
}

void HandleUntil() {
  const bool done = GetExp() != 0;
  // The entry is popped on both outcomes, since a repeated round runs REPEAT again, which pushes
  // its position anew.
  const Longint back = CurrentStack->POP();
  if (!done && !QuitDef) PC = static_cast<Word>(back);
}

void HandleGoto() {
  // LabelPos gives the position just after the label's digits, or 0 for an undefined label.
  PC = LabelPos(GetLabel());
}

}  // namespace vxrun
