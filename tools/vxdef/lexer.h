// The lexer of the definition source language: words, numbers, quoted
// texts, symbols and line ends, each with the position it starts at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vxdef/diag.h"

namespace vxdef {

enum class Tok { Word, Number, Text, Sym, Newline, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Word: upper case; Sym: the symbol; Text: the characters
  std::string raw;   // Word: as written
  std::int64_t num = 0;
  bool overflow = false;  // Number too large for 32 bits
  SrcPos pos;
};

// Splits a whole source text into tokens. Comments run from ';' to the end
// of the line. Faults (an unclosed quote, a stray character) go to diag;
// the token list always ends with Newline, End.
std::vector<Token> Lex(const std::string& file, const std::string& text, Diagnostics& diag);

}  // namespace vxdef
