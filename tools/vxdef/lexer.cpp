/*
 * Turns source text into a flat token list in one pass from left to right. Each round of the main
 * loop looks at the character at i, reads the piece that starts there and moves i behind it. line
 * and lineStart are kept in step with i, since the positions of tokens and faults are worked out
 * from them. A fault does not stop the pass, so the caller gets a list for the whole text.
 */
#include "tools/vxdef/lexer.h"

#include <cctype>

namespace vxdef {
namespace {

bool IsWordStart(unsigned char c) {
  return std::isalpha(c) || c == '_';
}
bool IsWordChar(unsigned char c) {
  return std::isalnum(c) || c == '_';
}

}  // namespace

std::vector<Token> Lex(const std::string& file, const std::string& text, Diagnostics& diag) {
  std::vector<Token> out;
  int line = 1;
  std::size_t lineStart = 0;
  std::size_t i = 0;
  // A byte-order mark that some editors put at the start means nothing here.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = lineStart = 3;
  // Columns count bytes from 1. After a byte-order mark lineStart is 3, so the first character
  // behind it is still column 1.
  auto here = [&](std::size_t at) {
    return SrcPos{file, line, static_cast<int>(at - lineStart) + 1};
  };
  // One fault a line: the rest of a broken line is its consequence.
  int faultLine = 0;
  auto fault = [&](const SrcPos& p, const std::string& text) {
    if (p.line == faultLine) return;
    faultLine = p.line;
    diag.Error(p, text);
  };
  // The pointer returned goes into out and is good only until the next push.
  auto push = [&](Tok k, std::string t, std::size_t at) {
    Token tok;
    tok.kind = k;
    tok.text = std::move(t);
    tok.pos = here(at);
    out.push_back(std::move(tok));
    return &out.back();
  };
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      push(Tok::Newline, "", i);
      ++i;
      ++line;
      lineStart = i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
      ++i;
      continue;
    }
    if (c == ';') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (IsWordStart(c)) {
      std::size_t j = i;
      while (j < text.size() && IsWordChar(static_cast<unsigned char>(text[j]))) ++j;
      std::string raw = text.substr(i, j - i);
      std::string up = raw;
      for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      Token* t = push(Tok::Word, up, i);
      t->raw = raw;
      i = j;
      continue;
    }
    if (std::isdigit(c)) {
      std::size_t j = i;
      std::int64_t v = 0;
      bool over = false;
      int base = 10;
      if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        j += 2;
      }
      const std::size_t digitsAt = j;
      while (j < text.size()) {
        const unsigned char d = static_cast<unsigned char>(text[j]);
        int dv;
        if (std::isdigit(d)) {
          dv = d - '0';
        } else if (base == 16 && std::isxdigit(d)) {
          dv = std::tolower(d) - 'a' + 10;
        } else {
          break;
        }
        // Once past 32 bits v stands still while the digits are still consumed, so a number of any
        // length cannot overflow the 64-bit sum.
        if (!over) {
          v = v * base + dv;
          if (v > 0xFFFFFFFFLL) over = true;
        }
        ++j;
      }
      Token* t = push(Tok::Number, text.substr(i, j - i), i);
      if (base == 16 && j == digitsAt) fault(t->pos, "hexadecimal number without digits");
      // 0x80000000..0xFFFFFFFF are the 32-bit patterns of negative numbers.
      if (base == 16 && !over && v > 0x7FFFFFFFLL) v -= 0x100000000LL;
      // A decimal number has to fit a signed 32-bit value: 3000000000 passes the check in the
      // digit loop and is caught here. The lexer only sets the flag; reporting is left to the user
      // of the token.
      if (base == 10 && v > 0x7FFFFFFFLL) over = true;
      if (base == 10 && v == 0x80000000LL) over = false;  // allowed only after a minus sign
      t->num = v;
      t->overflow = over;
      if (j < text.size() && IsWordChar(static_cast<unsigned char>(text[j])))
        fault(here(j), "letters directly after a number");
      i = j;
      continue;
    }
    if (c == '"' || c == '\'') {
      // A doubled quote character inside stands for one.
      std::string body;
      std::size_t j = i + 1;
      bool closed = false;
      // Stops at the line end, so that a missing quote cannot swallow the lines below. The other
      // kind of quote is plain text here: 'say "hi"' needs no doubling.
      while (j < text.size() && text[j] != '\n') {
        if (text[j] == static_cast<char>(c)) {
          if (j + 1 < text.size() && text[j + 1] == static_cast<char>(c)) {
            body += text[j];
            j += 2;
            continue;
          }
          closed = true;
          break;
        }
        body += text[j++];
      }
      if (!closed) fault(here(i), "text not closed on its line");
      // Pushed even when unclosed, so that the parser still finds a value in this place.
      push(Tok::Text, body, i);
      i = closed ? j + 1 : j;
      continue;
    }
    // Two-character symbols first.
    if (i + 1 < text.size()) {
      const std::string two = text.substr(i, 2);
      if (two == "<>" || two == "<=" || two == ">=" || two == "==" || two == "!=") {
        // == and != are folded into = and <>, so the parser needs to know one spelling of each.
        push(Tok::Sym, two == "==" ? "=" : (two == "!=" ? "<>" : two), i);
        i += 2;
        continue;
      }
    }
    static const std::string kSingle = "()[],=<>+-*/%^&|#$@`!:";
    if (kSingle.find(static_cast<char>(c)) != std::string::npos) {
      push(Tok::Sym, std::string(1, static_cast<char>(c)), i);
      ++i;
      continue;
    }
    fault(here(i), "unexpected character '" + std::string(1, static_cast<char>(c)) + "'");
    ++i;
  }
  // Closes a last line that has no line break, so the parser can rely on a Newline before End. It
  // is added after a final line break as well.
  push(Tok::Newline, "", i);
  push(Tok::End, "", i);
  return out;
}

}  // namespace vxdef
