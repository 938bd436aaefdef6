// What the reader decoded at a position of the program store, kept while the
// store stays as it is: the steps of pure numeric expressions (expr.cpp) and
// whole statements (stmtcache.cpp). Internal to the engine.
#pragma once

#include <vector>

#include "common/types.h"
#include "engine/tokens.h"

namespace vxrun::decoded {

// False when VX_NOCACHE=1: every decoded cache is off. Read once.
extern signed char CacheSetting;  // -1 until read
bool ReadCacheSetting();
inline bool CacheOn() {
  return CacheSetting >= 0 ? CacheSetting == 1 : ReadCacheSetting();
}

// One step of a recorded expression, in the order the recursive descent
// takes them; the steps work on a small stack of values.
struct Step {
  enum Kind : Byte { Const, Neg, Not, Num, LNum, Arith } kind;
  Byte op = 0;
  Longint value = 0;
};

struct Expr {
  Word end = 0;      // PC after the expression
  int maxParen = 0;  // deepest parentheses
  std::vector<Step> steps;
};

// Index of the expression recorded at `pos`, -1 when none.
int ExprIdAt(Word pos);
const Expr& ExprById(int id);
// The value a fresh evaluation of expression `id` gives now.
Longint Replay(int id);
// True when replaying an expression of `maxParen` parentheses now gives
// what reading it gives: the nesting of expressions leaves room for them,
// and no abandoned expression is unwinding.
bool ReplayFits(int maxParen);

// Decoded statements (stmtcache.cpp). The statement loops call
// RunStatements before each round they read themselves, when no check for a
// stop is due: it runs the statements decoded from PC on, each standing for
// the rounds the loop would have spent on it (DoIt of the statement and of
// the bytes after it that do nothing), while `countdown` (rounds left until
// the next poll for Ctrl+Break) stays above them. It leaves PC where the loop
// reads on, and says whether it ran any. `checked`: the loop has made the
// check of the first round already. NoteStatement(at) follows DoIt of a
// statement that began at `at` and was read the slow way, so that its
// expressions have been recorded.
bool RunStatements(int& countdown, bool checked = false);
void NoteStatement(Word at);
void ForgetStatements();
// Tests run programs with and without the statement records to compare
// them; the records are on unless VX_NOCACHE=1 or this turned them off.
void UseStatementRecords(bool on);
// Labels and command numbers read by GetLabel (program.cpp): the value
// read at `pos`, when a read from there was kept.
bool LabelReadAt(Word pos, Longint& value);
void ForgetLabelsRead();

// a ^ b: 1 for b = 0, a unchanged for b < 0, otherwise b factors of a;
// computed by squaring, wrapping like every product.
inline Longint Power(Longint a, Longint b) {
  if (b == 0) return 1;
  if (b < 0) return a;
  Longint result = 1, base = a;
  for (std::uint32_t e = static_cast<std::uint32_t>(b); e; e >>= 1) {
    if (e & 1u) result = wrap::Mul(result, base);
    base = wrap::Mul(base, base);
  }
  return result;
}

// a op b for the two-operand operators. Longint arithmetic wraps; no
// operator can stop the program (overflow, division by 0 and the smallest
// number divided by -1 all have a result). An unknown byte leaves a.
inline Longint Apply(Byte op, Longint a, Longint b) {
  switch (op) {
    case tok::OpEq:
      return a == b;
    case tok::OpNe:
      return a != b;
    case tok::OpGt:
      return a > b;
    case tok::OpLt:
      return a < b;
    case tok::OpGe:
      return a >= b;
    case tok::OpLe:
      return a <= b;
    case tok::OpAdd:
      return wrap::Add(a, b);
    case tok::OpSub:
      return wrap::Sub(a, b);
    case tok::OpBitOr:
      return a | b;
    case tok::OpOr:
      return a != 0 || b != 0;
    case tok::OpXor:
      return a ^ b;
    case tok::OpMul:
      return wrap::Mul(a, b);
    case tok::OpDiv:
      return wrap::Div(a, b);
    case tok::OpMod:
      return wrap::Mod(a, b);
    case tok::OpBitAnd:
      return a & b;
    case tok::OpAnd:
      return a != 0 && b != 0;
    case tok::OpShl:
      return static_cast<Longint>(static_cast<std::uint32_t>(a)
                                  << (static_cast<std::uint32_t>(b) & 31u));
    case tok::OpShr:
      return static_cast<Longint>(static_cast<std::uint32_t>(a) >>
                                  (static_cast<std::uint32_t>(b) & 31u));
    case tok::OpPow:
      return Power(a, b);
    default:
      return a;
  }
}

}  // namespace vxrun::decoded
