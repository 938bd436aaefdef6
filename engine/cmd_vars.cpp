#include "engine/cmd_vars.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/cmd_args.h"
#include "engine/vars.h"
#include "engine/vxsort.h"

namespace vxrun {

namespace {

// Variable kinds as GetPV reports them.
constexpr int kGlobalStr = 1;
constexpr int kGlobalNum = 2;
constexpr int kLocalStr = 3;
constexpr int kLocalNum = 4;

// Slots that SORT and COPYSTRINGS may touch: those lying wholly inside the
// cleared part of the store (bytes 0..StringHeapSize - 1). Gives the number
// of such slots from `first` on, at most `count`; 0 for a first slot
// outside the store or a slot size that makes no slots.
std::int64_t SlotsInStore(std::int64_t first, std::int64_t count) {
  const std::int64_t size = StringSize;
  if (size <= 0 || first < 0 || count <= 0) return 0;
  const std::int64_t slots = StringHeapSize / size;
  if (first >= slots) return 0;
  return std::min(count, slots - first);
}

}  // namespace

// ASSIGN(var, values...): each value into the next variable of var's kind.
// Indexes outside a kind's set are skipped (their values are read and
// dropped); the index after the largest number wraps like all arithmetic.
void DoAssign(int) {
  Args a;
  Longint index = 0;
  const int kind = a.Var(index);
  while (a.Read()) {
    switch (kind) {
      case kGlobalStr:
        PutString(index, PStr);
        break;
      case kLocalStr:
        PutLString(index, PStr);
        break;
      case kGlobalNum:
        SetNum(index, PNum);
        break;
      case kLocalNum:
        SetLNum(index, PNum);
        break;
      default:
        break;  // not a variable: nothing is stored
    }
    index = wrap::Add(index, 1);
  }
}

// SUM(first, last): the number variables first..last of the set that the
// second argument's kind names. Indexes outside the set count as 0, so only
// the part inside it is added; the sum wraps.
void DoSum(int) {
  Args a;
  Longint first = 0, last = 0;
  a.Var(first);
  const int kind = a.Var(last);
  a.End();
  const bool local = kind == kLocalNum;
  const Longint top = local ? MaxLocalNum : MaxNumVars;
  Longint sum = 0;
  for (Longint i = std::max<Longint>(first, 0); i <= std::min(last, top); ++i)
    sum = wrap::Add(sum, local ? GetLNum(i) : GetNum(i));
  ReturnNum(sum);
}

// SETSTRINGSIZE(size): the slot size changes and the whole store is
// cleared.
void DoStringSize(int) {
  Args a;
  const Longint size = a.Num();
  a.End();
  SetStringSize(size);
}

void DoClearString(int) {
  Args a;
  a.End();
  ClearStrings();
}

// SORT(var, count): sorts the count slots from var's index on as texts.
// Slots beyond the end of the store do not exist, so the run is cut where
// the store ends; a start outside the store sorts nothing.
void DoSort(int) {
  Args a;
  Longint first = 0;
  a.Var(first);
  const Longint count = a.Num();
  a.End();
  const std::int64_t n = SlotsInStore(first, count);
  if (n <= 1) return;
  vxsort::QUICKSORT(StrHeap->data() + first * StringSize, static_cast<Longint>(n - 1), StringSize);
}

// COPYSTRINGS(source, target, count): count whole slots, overlapping runs
// as if through a buffer. Runs are cut where the store ends, for the source
// and the target alike.
void DoCopyStrings(int) {
  Args a;
  Longint from = 0, to = 0;
  a.Var(from);
  a.Var(to);
  const Longint count = a.Num();
  a.End();
  const std::int64_t n = std::min(SlotsInStore(from, count), SlotsInStore(to, count));
  if (n <= 0) return;
  const std::int64_t size = StringSize;
  std::memmove(StrHeap->data() + to * size, StrHeap->data() + from * size,
               static_cast<std::size_t>(n * size));
}

}  // namespace vxrun
