// The skips of control flow, written once for the two readers of the store:
// the byte reader as a statement runs, and the look-ahead with which a
// decoded statement learns where its skip will end. Both read the same bytes
// in the same order, so a record's skip ends exactly where reading ends.
#pragma once

#include "engine/program.h"
#include "engine/tokens.h"

namespace vxrun::scan {

// The byte reader: reading the end byte, or past the store, stops the run.
struct Live {
  Byte Get() { return GetByte(); }
  Byte Peek() const { return PeekByte(); }
  bool Stopped() const { return QuitDef; }
};

// Reads from `pos` without touching the run. A byte whose read would stop
// the run stops this reader instead, and reads as the end byte.
struct Ahead {
  Word pos;
  bool stopped = false;
  Byte Get() {
    if (!Readable(pos)) {
      stopped = true;
      return tok::EndOfProgram;
    }
    return (*PROG)[pos++];
  }
  Byte Peek() const { return PeekAt(pos); }
  bool Stopped() const { return stopped; }
};

// A false WHILE: reads up to and with the ENDWHILE that closes it.
template <class Reader>
void SkipWhile(Reader& r) {
  int depth = 1;
  do {
    if (r.Get() == tok::Keyword) {
      const Byte k = r.Get();
      if (k == tok::kw::WHILE) ++depth;
      if (k == tok::kw::ENDWHILE) --depth;
    }
  } while (!r.Stopped() && depth != 0);
}

// A false IF, after its condition: the one-line form passes over the
// statement after THEN, up to and with its terminator; the block form reads
// up to and with its ENDIF. A one-line IF inside a block counts +1 for its
// IF and -1 for its THEN, so it leaves the depth as it was.
template <class Reader>
void SkipIf(Reader& r) {
  if (r.Get() == tok::Keyword && r.Peek() == tok::kw::THEN) {
    while (!r.Stopped() && r.Get() != tok::Terminator) {
    }
    return;
  }
  int depth = 1;
  do {
    if (r.Get() == tok::Keyword) {
      const Byte k = r.Get();
      if (k == tok::kw::IF) ++depth;
      if (k == tok::kw::ENDIF || k == tok::kw::THEN) --depth;
    }
  } while (!r.Stopped() && depth != 0);
}

// Where `skip` from `pos` ends; 0 when it would stop the run first.
template <void (*Skip)(Ahead&)>
Word EndOf(Word pos) {
  Ahead r{pos};
  Skip(r);
  return r.Stopped() ? 0 : r.pos;
}

}  // namespace vxrun::scan
