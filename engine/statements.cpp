// The statement interpreter: one statement per call of DoIt.
#include "engine/statements.h"

#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "engine/tokens.h"
#include "engine/vars.h"

namespace vxrun {

namespace {

// Reads until a 12 has been read whose following byte (not consumed) is
// `keyword`, or the run stops. Skips procedure and page bodies.
void SkipTo(Byte keyword) {
  while (!QuitDef) {
    if (GetByte() == tok::Keyword && PeekByte() == keyword) return;
  }
}

// Consumes the '~' between an assignment's index and its value.
void SkipAssign() {
  if (PeekByte() == tok::Assign) GetByte();
}

}  // namespace

void DoIt(Byte B) {
  switch (B) {
    case tok::GlobalNum:
      HandleAssignNum();
      break;
    case tok::GlobalStr:
      HandleAssignStr();
      break;
    case tok::LocalNum:
      HandleAssignLNum();
      break;
    case tok::LocalStr:
      HandleAssignLStr();
      break;
    case tok::Identifier:
      HandleIdentifier(GetLabel());
      break;
    case tok::Command:
      HandleCommand(GetLabel());
      break;
    case tok::EndOfProgram:
      QuitDef = true;
      break;
    case tok::Keyword:
      switch (GetByte()) {
        case tok::EndOfProgram:
          QuitDef = true;
          break;
        case tok::kw::IF:
          HandleIF();
          break;
        case tok::kw::WHILE:
          HandleWhile();
          break;
        case tok::kw::ENDWHILE:
          HandleEndWhile();
          break;
        case tok::kw::PROC:
        case tok::kw::FUNC:
          SkipTo(tok::kw::ENDPROC);
          break;
        case tok::kw::PAGE:
          SkipTo(tok::kw::ENDPAGE);
          break;
        case tok::kw::GOTO:
          HandleGoto();
          break;
        case tok::kw::REPEAT:
          HandleRepeat();
          break;
        case tok::kw::UNTIL:
          HandleUntil();
          break;
        case tok::kw::R_PAGE_R:
          QuitDef = true;
          UserQuit = true;
          break;
        default:
          break;  // end markers and keywords without an action
      }
      break;
    default:
      break;  // a byte that starts no statement
  }
}

void HandleAssignNum() {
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
  if (GetExp() != 0) return;
  if (GetByte() == tok::Keyword && PeekByte() == tok::kw::THEN) {
    // One-line form: the statement after THEN is passed over.
    while (!QuitDef && GetByte() != tok::Terminator) {
    }
    return;
  }
  // Block form. A one-line IF inside counts +1 for its IF and -1 for its
  // THEN, so it leaves the depth as it was.
  int depth = 1;
  do {
    if (GetByte() == tok::Keyword) {
      const Byte k = GetByte();
      if (k == tok::kw::IF) ++depth;
      if (k == tok::kw::ENDIF || k == tok::kw::THEN) --depth;
    }
  } while (!QuitDef && depth != 0);
}

void HandleWhile() {
  CurrentStack->PUSH(static_cast<Longint>(PC) - 2);
  if (GetExp() == 0) ExitWhile();
}

void ExitWhile() {
  CurrentStack->POP();
  int depth = 1;
  do {
    if (GetByte() == tok::Keyword) {
      const Byte k = GetByte();
      if (k == tok::kw::WHILE) ++depth;
      if (k == tok::kw::ENDWHILE) --depth;
    }
  } while (!QuitDef && depth != 0);
}

void HandleEndWhile() {
  const Longint back = CurrentStack->POP();
  if (!QuitDef) PC = static_cast<Word>(back);
}

void HandleRepeat() {
  CurrentStack->PUSH(static_cast<Longint>(PC) - 2);
}

void HandleUntil() {
  const bool done = GetExp() != 0;
  const Longint back = CurrentStack->POP();
  if (!done && !QuitDef) PC = static_cast<Word>(back);
}

void HandleGoto() {
  PC = LabelPos(GetLabel());
}

}  // namespace vxrun
