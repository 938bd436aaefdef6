// The disassembler: a definition file in, a readable listing out: the
// header, the token program one statement a line with its position, then the
// label and page tables. It reads the program the way the engine's readers
// do, so a listing shows what the engine will make of the bytes; it never
// fails on a damaged file, it names the damage and where it is.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace vxdef {

// One command the program calls, as the listing shows it.
struct CommandUse {
  int pos = 0;   // of the statement that holds it
  int page = 0;  // the PAGE block it stands in, 0 outside pages
  int number = 0;
  std::vector<std::string> args;  // each argument as listed ("\"A.DAT\"", "#(3) + 1")
};

struct Listing {
  std::string text;
  std::vector<CommandUse> commands;  // in program order
  std::vector<int> positions;        // program position of every statement listed
  std::vector<std::string> damage;   // one line per fault found
};

Listing Disassemble(const std::vector<Byte>& file);

}  // namespace vxdef
