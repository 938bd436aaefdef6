// Decoded statements. What a statement loop does from a position depends on
// the bytes there and on values, never on how the position was reached, and
// the program store never changes while a program runs. So the first time a
// statement is read the slow way, what the reader found is kept per position:
// its kind, its expressions (folded to one operation where they are a
// variable, a number, or two of those with an operator), where the reader
// goes on, and for WHILE and IF where their skip ends. Later rounds run the
// record instead of reading the bytes again.
//
// Decoded are number assignments, WHILE, ENDWHILE, IF, REPEAT, UNTIL, GOTO
// and the bytes that do nothing, whose expressions call nothing; of a text
// assignment only its slot, the text being read as always. A record is used
// only while nothing it would do could differ from the slow way: the loop
// stack has room (or an entry to pop), a skip's end is known, the nesting of
// expressions leaves room; otherwise the slow way runs. A record stands for
// every round of the loop it replaces, so the checks for a stop and the
// polls for Ctrl+Break fall where they fall the slow way.
#include "engine/decoded.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/scan.h"
#include "engine/statements.h"
#include "engine/vars.h"
#include "platform/kit.h"

namespace vxrun::decoded {

namespace {

// Expressions deeper than this are left to the slow way, so that one check
// per call of RunStatements covers every replay.
constexpr int kMaxFoldParen = 32;
// Failed attempts to decode a position before it is given up.
constexpr int kTries = 3;
// Rounds one record stands for at most.
constexpr int kMaxRounds = 200;

bool RecordsOn = true;

// DoIt does nothing for the keyword, and no body loop stops at it.
bool QuietKeyword(Byte k) {
  return KeywordAction(k) == Action::Nothing && !EndsBody(k);
}

// Counts the rounds, from `pos` on, in which DoIt does nothing, and moves
// `pos` past them.
int QuietRounds(Word& pos, int limit) {
  int n = 0;
  while (n < limit && Readable(pos)) {
    const Byte b = (*PROG)[pos];
    if (b == tok::Keyword) {
      if (!Readable(static_cast<Word>(pos + 1)) || !QuietKeyword((*PROG)[pos + 1u])) break;
      pos = static_cast<Word>(pos + 2);
    } else if (ByteAction(b) != Action::Nothing) {
      break;
    } else {
      ++pos;
    }
    ++n;
  }
  return n;
}

// The position GOTO's label read at `pos` leads to, taken from the label
// that reading it kept; false when that read stopped the run.
bool GotoTarget(Word pos, Word& target) {
  const Label* l = Store.Decoded().labels.Find(pos);
  if (pos >= MaxFileSize || !l || l->end == 0) return false;
  target = LabelPos(l->value);
  return true;
}

// One operand from steps[i]: a number, or a number followed by a variable
// prefix. Returns the steps it took, 0 when steps[i] starts no operand.
std::size_t TakeOperand(const std::vector<Step>& steps, std::size_t i, Operand& o) {
  if (i >= steps.size() || steps[i].kind != Step::Const) return 0;
  const Longint n = steps[i].value;
  o = Operand{Operand::Const, n};
  if (i + 1 < steps.size() && steps[i + 1].kind == Step::Num) {
    // An index outside the table reads 0.
    o = n >= 0 && n <= MaxNumVars ? Operand{Operand::Global, n} : Operand{Operand::Const, 0};
    return 2;
  }
  if (i + 1 < steps.size() && steps[i + 1].kind == Step::LNum) {
    o = n >= 0 && n <= MaxLocalNum ? Operand{Operand::Local, n} : Operand{Operand::Const, 0};
    return 2;
  }
  return 1;
}

// The expression the reader recorded at `pos`, folded where it can be;
// `end` is where the reader stands after it. False when none was recorded.
bool DecodeExpr(Word pos, Value& v, Word& end) {
  const Expr* found = pos <= MaxFileSize ? ExprAt(pos) : nullptr;
  if (!found || found->maxParen > kMaxFoldParen) return false;
  const Expr& e = *found;
  end = e.end;
  const std::vector<Step>& s = e.steps;
  v = Value{};
  const std::size_t first = TakeOperand(s, 0, v.a);
  if (first != 0 && first == s.size()) return true;
  if (first != 0) {
    const std::size_t second = TakeOperand(s, first, v.b);
    if (second != 0 && first + second + 1 == s.size() && s.back().kind == Step::Arith) {
      v.shape = Value::Two;
      v.op = s.back().op;
      return true;
    }
  }
  v.shape = Value::Steps;
  v.expr = static_cast<int>(found - Store.Decoded().exprs.data());
  return true;
}

// The rest of a record whose statement ends at `end`: the quiet rounds
// after it.
void Finish(Record& r, Word end) {
  r.next = end;
  r.rounds = 1 + QuietRounds(r.next, kMaxRounds - 1);
}

// The quiet bytes from `at` on, as one record; false when there are none.
bool BuildSkip(Word at, Record& r) {
  r.kind = Record::kSkip;
  r.next = at;
  r.rounds = QuietRounds(r.next, kMaxRounds);
  return r.rounds > 0;
}

bool Build(Word at, Record& r) {
  if (!Readable(at)) return false;
  const Byte b = (*PROG)[at];
  const auto after = [at](int n) { return static_cast<Word>(at + n); };
  Word end = 0;
  if (b != tok::Keyword) {
    switch (ByteAction(b)) {
      case Action::AssignNum:
      case Action::AssignLNum: {
        // '#' index ['~'] value: HandleAssignNum, HandleAssignLNum.
        r.kind = b == tok::GlobalNum ? Record::kAssignNum : Record::kAssignLNum;
        Word mid = 0;
        if (!DecodeExpr(after(1), r.x, mid)) return false;
        if (PeekAt(mid) == tok::Assign) ++mid;
        if (!DecodeExpr(mid, r.y, end)) return false;
        Finish(r, end);
        return true;
      }
      case Action::AssignStr:
      case Action::AssignLStr:
        // '$' slot ['~'] text: HandleAssignStr, HandleAssignLStr. The text
        // may call commands, which read on as they please: it is read as
        // always.
        r.kind = b == tok::GlobalStr ? Record::kAssignStr : Record::kAssignLStr;
        if (!DecodeExpr(after(1), r.x, r.next)) return false;
        if (PeekAt(r.next) == tok::Assign) ++r.next;
        r.rounds = 1;
        return true;
      default:
        return BuildSkip(at, r);
    }
  }
  if (!Readable(after(1))) return false;
  switch (KeywordAction((*PROG)[at + 1u])) {
    case Action::While:
      r.kind = Record::kWhile;
      if (!DecodeExpr(after(2), r.y, end)) return false;
      r.other = scan::EndOf<scan::SkipWhile>(end);
      Finish(r, end);
      return true;
    case Action::If:
      r.kind = Record::kIf;
      if (!DecodeExpr(after(2), r.y, end)) return false;
      r.other = scan::EndOf<scan::SkipIf>(end);
      Finish(r, end);
      return true;
    case Action::Until:
      r.kind = Record::kUntil;
      if (!DecodeExpr(after(2), r.y, end)) return false;
      Finish(r, end);
      return true;
    case Action::Repeat:
      r.kind = Record::kRepeat;
      Finish(r, after(2));
      return true;
    case Action::EndWhile:
      r.kind = Record::kEndWhile;
      r.rounds = 1;
      return true;
    case Action::Goto:
      r.kind = Record::kGoto;
      r.rounds = 1;
      return GotoTarget(after(2), r.next);
    default:
      return BuildSkip(at, r);
  }
}

// Tests rather than a jump through a table: each is taken the same way
// every time a record runs, which the processor predicts well.
inline Longint Load(const Operand& o) {
  if (o.kind == Operand::Global) return (*VNum)[static_cast<std::size_t>(o.v)];
  if (o.kind == Operand::Const) return o.v;
  return Local ? Local->L[static_cast<std::size_t>(o.v)] : 0;
}

inline Longint Eval(const Value& v) {
  if (v.shape == Value::Two) return Apply(v.op, Load(v.a), Load(v.b));
  if (v.shape == Value::One) return Load(v.a);
  return Replay(Store.Decoded().exprs[static_cast<std::size_t>(v.expr)]);
}

// Body records a whole-round loop holds at most.
constexpr std::size_t kMaxLoopBody = 16;

bool IsText(Record::Kind k) {
  return k == Record::kAssignStr || k == Record::kAssignLStr;
}

// Looks for the loop the WHILE record `head` begins: its body's records
// from the WHILE's `next` on, each an assignment or quiet bytes, up to an
// ENDWHILE record (which takes the reader back to the WHILE, whose position
// is the top of the stack). A text is followed from where it ended when it
// was last read. A body not decoded yet is looked at again later, up to
// kTries times.
void FindLoop(Tables& t, Record& head) {
  Loop loop;
  loop.rounds = head.rounds + 1;
  Word pos = head.next;
  int found = -kTries;
  for (std::size_t n = 0; n <= kMaxLoopBody; ++n) {
    const Slot* s = t.statementAt.Find(pos);
    if (!s || s->id <= 0) {
      found = head.loop - 1;  // not decoded yet
      break;
    }
    const Record& b = t.records[static_cast<std::size_t>(s->id - 1)];
    if (b.kind == Record::kEndWhile) {
      loop.end = pos;
      t.loops.push_back(std::move(loop));
      found = static_cast<int>(t.loops.size());
      break;
    }
    if (IsText(b.kind) && b.after == 0) {
      found = head.loop - 1;  // not read as a record yet
      break;
    }
    if (b.kind != Record::kAssignNum && b.kind != Record::kAssignLNum && b.kind != Record::kSkip &&
        !IsText(b.kind))
      break;
    loop.body.push_back(Loop::Step{s->id - 1, pos});
    loop.rounds += b.rounds;
    pos = IsText(b.kind) ? b.after : b.next;
  }
  head.loop = found;
}

// Reads the text of an assignment from `from` and stores it in slot
// `index`, as HandleAssignStr and HandleAssignLStr do after the slot. False
// once the text's commands or calls stopped the run or changed what a check
// for a stop finds (the kit's count stood at `changes` before): then the
// statement loop checks again.
bool AssignText(bool global, Longint index, Word from, std::uint32_t changes) {
  PC = from;
  const String text = GetStr();
  if (global)
    PutString(index, text);
  else
    PutLString(index, text);
  return !QuitDef && platform::kit::StopStateChanges() == changes;
}

// A value of a whole-round loop with its operands resolved, for the rounds
// of one call, to where they are read: a variable's cell, or the number
// itself. The variable tables and the local block cannot change while the
// rounds run.
// Each cell is evaluated through a function made for its shape and
// operator, so that a round takes no decision the decoding already took.
struct Cell;
using EvalFn = Longint (*)(const Cell&);

struct Cell {
  EvalFn eval = nullptr;
  const Longint* a = nullptr;
  const Longint* b = nullptr;
  int steps = -1;          // the recorded expression, by index: reading a text may add expressions
  Longint ka = 0, kb = 0;  // the numbers a and b point to when they are numbers
};

const Longint* Resolve(const Operand& o, Longint& number) {
  number = 0;  // a local while there is no local block reads 0
  if (o.kind == Operand::Global) return &(*VNum)[static_cast<std::size_t>(o.v)];
  if (o.kind == Operand::Local && Local) return &Local->L[static_cast<std::size_t>(o.v)];
  if (o.kind == Operand::Const) number = o.v;
  return &number;
}

Longint EvalOne(const Cell& c) {
  return *c.a;
}
template <Byte Op>
Longint EvalTwo(const Cell& c) {
  return Apply(Op, *c.a, *c.b);
}
Longint EvalSteps(const Cell& c) {
  return Replay(Store.Decoded().exprs[static_cast<std::size_t>(c.steps)]);
}

EvalFn TwoFor(Byte op) {
  switch (op) {
    // clang-format off
    case tok::OpEq: return &EvalTwo<tok::OpEq>;
    case tok::OpNe: return &EvalTwo<tok::OpNe>;
    case tok::OpGt: return &EvalTwo<tok::OpGt>;
    case tok::OpLt: return &EvalTwo<tok::OpLt>;
    case tok::OpGe: return &EvalTwo<tok::OpGe>;
    case tok::OpLe: return &EvalTwo<tok::OpLe>;
    case tok::OpAdd: return &EvalTwo<tok::OpAdd>;
    case tok::OpSub: return &EvalTwo<tok::OpSub>;
    case tok::OpBitOr: return &EvalTwo<tok::OpBitOr>;
    case tok::OpOr: return &EvalTwo<tok::OpOr>;
    case tok::OpXor: return &EvalTwo<tok::OpXor>;
    case tok::OpMul: return &EvalTwo<tok::OpMul>;
    case tok::OpDiv: return &EvalTwo<tok::OpDiv>;
    case tok::OpMod: return &EvalTwo<tok::OpMod>;
    case tok::OpBitAnd: return &EvalTwo<tok::OpBitAnd>;
    case tok::OpAnd: return &EvalTwo<tok::OpAnd>;
    case tok::OpShl: return &EvalTwo<tok::OpShl>;
    case tok::OpShr: return &EvalTwo<tok::OpShr>;
    case tok::OpPow: return &EvalTwo<tok::OpPow>;
    default: return &EvalOne;  // an unknown operator leaves a
      // clang-format on
  }
}

void Resolve(const Value& v, Cell& c) {
  if (v.shape == Value::Steps) {
    c.eval = &EvalSteps;
    c.steps = v.expr;
    return;
  }
  c.eval = v.shape == Value::Two ? TwoFor(v.op) : &EvalOne;
  c.a = Resolve(v.a, c.ka);
  c.b = Resolve(v.b, c.kb);
}

// A lone operand, the commonest cell (an index, a target's value, a
// condition on one variable), is read without the call.
inline Longint Eval(const Cell& c) {
  return c.eval == &EvalOne ? *c.a : c.eval(c);
}

// An assignment of a whole-round loop: its index and value, and the cell
// it writes when it is a number assignment whose index is a number (a
// number outside the table writes nothing).
struct Assignment {
  Cell index, value;
  Longint* target = nullptr;
  Longint sink = 0;
  bool global = true;
};

void Resolve(const Record& r, Assignment& a) {
  a.global = r.kind == Record::kAssignNum || r.kind == Record::kAssignStr;
  Resolve(r.x, a.index);
  a.target = nullptr;
  if (IsText(r.kind)) return;
  Resolve(r.y, a.value);
  if (r.x.shape != Value::One || r.x.a.kind != Operand::Const) return;
  const Longint i = r.x.a.v;
  a.target = &a.sink;
  if (a.global && VNum && i >= 0 && i <= MaxNumVars)
    a.target = &(*VNum)[static_cast<std::size_t>(i)];
  if (!a.global && Local && i >= 0 && i <= MaxLocalNum)
    a.target = &Local->L[static_cast<std::size_t>(i)];
}

// One body record of a whole-round loop, as the rounds of one call run it.
struct Item {
  Record::Kind kind = Record::kSkip;
  int rounds = 0;
  int rest = 0;     // rounds of the records after it in the round, ENDWHILE included
  Word from = 0;    // a text: where it starts
  Word expect = 0;  // a text: where the next record of the round stands
  Assignment a;
};

enum class LoopEnd {
  None,     // no round ran
  Whole,    // whole rounds ran; the reader is back at the WHILE
  Inside,   // a round was left after a text: the reader stands after it
  Stopped,  // a text stopped the run or changed what a stop check finds
};

// Runs whole rounds of `loop`, whose WHILE record `head` stands at `pc`,
// while its condition holds and the countdown stays above every check they
// stand for; as record after record would, the WHILE's push and the
// ENDWHILE's pop leave the stack's slot written. A text is read as its
// record reads it; when it ends elsewhere than at the round's next record,
// or leaves too few rounds for the rest of the round, the round goes on
// record by record from there, the WHILE's push made. What the rounds need
// is taken from the tables first: reading a text may call procedures, which
// may add records and loops.
LoopEnd RunLoop(const Tables& t, const Record& head, const Loop& loop, Word& pc, int& left,
                int& owed, int& countdown, std::uint32_t changes) {
  const int roundRounds = loop.rounds;
  // Not even one round fits: nothing to resolve.
  if (left <= roundRounds - 1 + owed) return LoopEnd::None;
  const int headRounds = head.rounds;
  Cell condition;
  Resolve(head.y, condition);
  Item items[kMaxLoopBody];
  const std::size_t size = loop.body.size();
  int rest = 1;  // the ENDWHILE
  for (std::size_t k = size; k-- > 0;) {
    const Record& r = t.records[static_cast<std::size_t>(loop.body[k].record)];
    Item& it = items[k];
    it.kind = r.kind;
    it.rounds = r.rounds;
    it.rest = rest;
    rest += r.rounds;
    if (r.kind != Record::kSkip) Resolve(r, it.a);
    it.from = r.next;
    it.expect = k + 1 < size ? loop.body[k + 1].at : loop.end;
  }
  const LocalVarT local = Local;
  StackT& stack = *CurrentStack;
  Longint& slot = (*stack.StackH)[stack.StackP];
  const Word at = pc;
  int cd = left;
  int first = owed;  // checks owed for the WHILE's first round
  int n = 0;
  while (cd > roundRounds - 1 + first && Eval(condition) != 0) {
    slot = at;
    cd -= headRounds - 1 + first;
    first = 1;
    for (std::size_t k = 0; k < size; ++k) {
      Item& it = items[k];
      Assignment& a = it.a;
      switch (it.kind) {
        case Record::kAssignNum:
        case Record::kAssignLNum:
          if (a.target) {
            *a.target = Eval(a.value);
          } else {
            const Longint index = Eval(a.index);
            if (a.global)
              SetNum(index, Eval(a.value));
            else
              SetLNum(index, Eval(a.value));
          }
          cd -= it.rounds;
          break;
        case Record::kAssignStr:
        case Record::kAssignLStr: {
          countdown = cd - 1;
          const bool calm = AssignText(a.global, Eval(a.index), it.from, changes);
          cd = countdown;
          if (!calm) {
            ++stack.StackP;
            return LoopEnd::Stopped;
          }
          if (PC != it.expect || cd <= it.rest || Local != local) {
            ++stack.StackP;
            pc = PC;
            left = cd;
            owed = 1;
            return LoopEnd::Inside;
          }
          break;
        }
        default:
          cd -= it.rounds;
          break;
      }
    }
    cd -= 1;  // the ENDWHILE
    ++n;
  }
  if (n == 0) return LoopEnd::None;
  left = cd;
  owed = 1;
  return LoopEnd::Whole;
}

}  // namespace

bool RunStatements(int& countdown, bool checked) {
  // A stopped run reads no further statement (a body loop still reads the
  // next byte, and stops there).
  Tables& tables = Store.Decoded();
  const Slot* const at = tables.statementAt.data();
  if (!RecordsOn || !at || !VNum || !PROG || !CurrentStack || !MayReplay(kMaxFoldParen))
    return false;
  const std::vector<Record>& records = tables.records;
  const std::uint32_t changes = platform::kit::StopStateChanges();
  // The reader's position and the countdown are kept here, and given back
  // whenever something else may read them: a text read the slow way, and
  // the end.
  Word pc = PC;
  int left = countdown;
  // Checks for a stop still to count for the next record's first round.
  int owed = checked ? 0 : 1;
  bool ran = false;
  for (;;) {
    const int slot = at[pc].id;
    if (slot <= 0) break;
    const Record& r = records[static_cast<std::size_t>(slot - 1)];
    // Each check the record stands for finds the countdown above 1.
    if (left <= r.rounds - 1 + owed) break;
    int rounds = r.rounds;
    StackT& stack = *CurrentStack;
    switch (r.kind) {
      case Record::kSkip:
        pc = r.next;
        break;
      case Record::kAssignNum: {
        const Longint index = Eval(r.x);
        SetNum(index, Eval(r.y));
        pc = r.next;
        break;
      }
      case Record::kAssignLNum: {
        const Longint index = Eval(r.x);
        SetLNum(index, Eval(r.y));
        pc = r.next;
        break;
      }
      case Record::kAssignStr:
      case Record::kAssignLStr: {
        // The round is counted before the text is read: a command in it may
        // check for a stop itself, and sees the countdown as it would be.
        countdown = left - owed;
        // Reading the text may call procedures, whose records can move r.
        if (!AssignText(r.kind == Record::kAssignStr, Eval(r.x), r.next, changes)) return true;
        tables.records[static_cast<std::size_t>(slot - 1)].after = PC;
        pc = PC;
        left = countdown;
        owed = 1;
        ran = true;
        continue;
      }
      case Record::kWhile: {
        // The WHILE pushes its position, and a false condition pops it again.
        if (stack.StackP >= StackSize) goto done;
        if (r.loop == 0 || (r.loop < 0 && r.loop > -kTries))
          FindLoop(tables, tables.records[static_cast<std::size_t>(slot - 1)]);
        if (r.loop > 0) {
          const LoopEnd end = RunLoop(tables, r, tables.loops[static_cast<std::size_t>(r.loop - 1)],
                                      pc, left, owed, countdown, changes);
          if (end == LoopEnd::Stopped) return true;
          if (end != LoopEnd::None) {
            // The round that ends the loop, or one that no longer fits, goes
            // record by record, from the WHILE's own checks on.
            ran = true;
            continue;
          }
        }
        const bool holds = Eval(r.y) != 0;
        if (!holds && r.other == 0) goto done;
        (*stack.StackH)[stack.StackP] = pc;
        if (holds) {
          ++stack.StackP;
          pc = r.next;
        } else {
          pc = r.other;
          rounds = 1;
        }
        break;
      }
      case Record::kEndWhile:
        // An empty stack, or one counted past its slots by an overflow, is
        // the slow reader's to report.
        if (stack.StackP == 0 || stack.StackP > StackSize) goto done;
        pc = static_cast<Word>((*stack.StackH)[--stack.StackP]);
        break;
      case Record::kIf:
        if (Eval(r.y) != 0) {
          pc = r.next;
        } else {
          if (r.other == 0) goto done;
          pc = r.other;
          rounds = 1;
        }
        break;
      case Record::kRepeat:
        if (stack.StackP >= StackSize) goto done;
        (*stack.StackH)[stack.StackP++] = pc;
        pc = r.next;
        break;
      case Record::kUntil: {
        if (stack.StackP == 0 || stack.StackP > StackSize) goto done;
        const bool holds = Eval(r.y) != 0;
        const Longint back = (*stack.StackH)[--stack.StackP];
        if (holds) {
          pc = r.next;
        } else {
          pc = static_cast<Word>(back);
          rounds = 1;
        }
        break;
      }
      case Record::kGoto:
        pc = r.next;
        break;
    }
    left -= rounds - 1 + owed;
    owed = 1;
    ran = true;
  }
done:
  PC = pc;
  countdown = left;
  return ran;
}

void NoteStatement(Word at) {
  if (!RecordsOn || !CacheOn()) return;
  Tables& tables = Store.Decoded();
  int& slot = tables.statementAt.Make(at).id;
  if (slot > 0 || slot <= -kTries) return;
  Record r;
  if (Build(at, r)) {
    tables.records.push_back(r);
    slot = static_cast<int>(tables.records.size());
  } else {
    --slot;
  }
}

void UseStatementRecords(bool on) {
  RecordsOn = on;
}

}  // namespace vxrun::decoded
