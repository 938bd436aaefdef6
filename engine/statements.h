// The statement interpreter.
#pragma once

#include "common/types.h"
#include "engine/tokens.h"

namespace vxrun {

// What DoIt does for a statement, told by its first byte and, after a
// keyword byte, by the keyword. The decoded statements (stmtcache.cpp) learn
// from the same tables which bytes do nothing.
enum class Action : Byte {
  Nothing,  // end markers, keywords without an action, bytes that start no statement
  AssignNum,
  AssignStr,
  AssignLNum,
  AssignLStr,
  Call,     // a script procedure
  Command,  // a built-in command
  Stop,     // the end of the program
  If,
  While,
  EndWhile,
  SkipProc,  // a PROC or FUNC body met in passing
  SkipPage,
  Goto,
  Repeat,
  Until,
  Quit,  // R_PAGE_R: the run ends without its pages
};

constexpr Action ByteAction(Byte b) {
  switch (b) {
    case tok::GlobalNum:
      return Action::AssignNum;
    case tok::GlobalStr:
      return Action::AssignStr;
    case tok::LocalNum:
      return Action::AssignLNum;
    case tok::LocalStr:
      return Action::AssignLStr;
    case tok::Identifier:
      return Action::Call;
    case tok::Command:
      return Action::Command;
    case tok::EndOfProgram:
      return Action::Stop;
    default:
      return Action::Nothing;
  }
}

constexpr Action KeywordAction(Byte k) {
  switch (k) {
    case tok::EndOfProgram:
      return Action::Stop;
    case tok::kw::IF:
      return Action::If;
    case tok::kw::WHILE:
      return Action::While;
    case tok::kw::ENDWHILE:
      return Action::EndWhile;
    case tok::kw::PROC:
    case tok::kw::FUNC:
      return Action::SkipProc;
    case tok::kw::PAGE:
      return Action::SkipPage;
    case tok::kw::GOTO:
      return Action::Goto;
    case tok::kw::REPEAT:
      return Action::Repeat;
    case tok::kw::UNTIL:
      return Action::Until;
    case tok::kw::R_PAGE_R:
      return Action::Quit;
    default:
      return Action::Nothing;
  }
}

// A keyword at which a procedure body ends: its loop stops there, before DoIt.
constexpr bool EndsBody(Byte k) {
  return k == tok::kw::ENDPROC || k == tok::kw::RETURN;
}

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
