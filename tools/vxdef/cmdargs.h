// What the compiler and the disassembler need to know about each built-in
// command beyond its keyword and result kind (those come from the engine's
// command table): the arguments its handler reads and how it reads them.
#pragma once

#include <string>

namespace vxdef {

enum class CmdForm {
  List,        // an ordinary argument list
  NoList,      // reads nothing at all (QUIT)
  ProcRef,     // reads a procedure label right after its number (PAGEEXIT, EVENTPLUS, ...)
  ListProc,    // a list, then a procedure label after it (BUTTON, FREEBUTTON)
  Block,       // a list, then a definition block up to ENDFIELD (FIELD, LIST, ...)
  Unassigned,  // number without a command
};

struct CmdArgs {
  // Argument kinds in reading order: N number, T text, A text or number,
  // V variable reference (read with GetPV), P procedure given as a number.
  // "[...]" is an optional group, a trailing '*' repeats the letter before it
  // any number of times, '+' at least once.
  const char* args;
  CmdForm form;
  bool blockOnly;  // a sub-command of a field or list block
};

// Entry for command number n (0..148).
const CmdArgs& ArgsOf(int n);
// ASSIGN inside a definition block reads a start value and labels.
extern const CmdArgs kBlockAssign;

// Command number of a keyword (upper case), -1 when there is none.
int CommandNumber(const std::string& keyword);

}  // namespace vxdef
