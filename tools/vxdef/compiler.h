// The definition compiler: source text in, header, title and token program
// out, with the position of every statement it wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/types.h"
#include "engine/defheader.h"
#include "tools/vxdef/diag.h"
#include "tools/vxdef/parser.h"

namespace vxdef {

// One statement as the engine's statement loop meets it: the position of its
// first byte in the program store (the number an error report gives).
struct StmtRecord {
  int pos = 0;
  SrcPos src;
  std::string what;  // the statement's first word, for messages and tests
};

struct Compiled {
  std::string title;  // as the author wrote it (quotes unencoded)
  vxrun::DEFHeaderT header;
  std::vector<Byte> program;  // the token program, unscrambled, from store position 0
  std::vector<StmtRecord> statements;
  std::map<std::string, int> labels;  // procedure and label names -> label number
  Diagnostics diag;
};

// The engine cannot read a program byte at position 65000 or beyond.
constexpr int kMaxProgramBytes = 65000;

Compiled Compile(const std::string& file, const std::string& text, const SourceReader& reader);

// The whole definition file: title, header, scrambled program.
std::vector<Byte> DefFileBytes(const Compiled& c);

// The program store's scrambling; its own inverse.
void Scramble(std::vector<Byte>& program);

}  // namespace vxdef
