#include "engine/vxsort.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace vxsort {

CompareFunctionType CompareFunction = DefaultCompare;
Byte* DataPtr = nullptr;
Word blokSize = 0;

Byte DefaultCompare(const void* a, const void* b) {
  const auto* pa = static_cast<const Byte*>(a);
  const auto* pb = static_cast<const Byte*>(b);
  int la = pa[0], lb = pb[0];
  if (blokSize > 0) {
    la = std::min(la, blokSize - 1);
    lb = std::min(lb, blokSize - 1);
  }
  const int n = std::min(la, lb);
  for (int i = 1; i <= n; ++i)
    if (pa[i] != pb[i]) return pa[i] > pb[i] ? 1 : 2;
  if (la == lb) return 0;
  return la > lb ? 1 : 2;
}

namespace {

Byte* PTR(Longint index) {
  return DataPtr + static_cast<std::ptrdiff_t>(index) * blokSize;
}

void RecursiveSort(Longint left, Longint right) {
  // The smaller part is sorted by a call and then the larger one by the
  // loop, so the depth stays logarithmic even on unlucky input.
  while (left < right) {
    Longint i = left, j = right;
    {
      // The pivot is a copy, so swaps do not move it.
      const Byte* m = PTR(left + (right - left) / 2);
      std::vector<Byte> mid(m, m + blokSize);
      std::vector<Byte> hold(blokSize);
      do {
        // The bounds only matter for a comparison that is not a consistent
        // order; with one, the scans stop inside the range by themselves.
        while (i < right && CompareFunction(mid.data(), PTR(i)) == 1) ++i;
        while (j > left && CompareFunction(PTR(j), mid.data()) == 1) --j;
        if (i <= j) {
          if (i != j) {
            std::memcpy(hold.data(), PTR(i), blokSize);
            std::memcpy(PTR(i), PTR(j), blokSize);
            std::memcpy(PTR(j), hold.data(), blokSize);
          }
          ++i;
          --j;
        }
      } while (i <= j);
    }
    if ((j - left) < (right - i)) {
      if (left < j) RecursiveSort(left, j);
      left = i;
    } else {
      if (i < right) RecursiveSort(i, right);
      right = j;
    }
  }
}

}  // namespace

void QUICKSORT(void* Data, Longint Elements, Longint BlockSize) {
  if (Data == nullptr || Elements <= 0 || BlockSize < 1 || BlockSize > 65535) return;
  Byte* const savedData = DataPtr;
  const Word savedSize = blokSize;
  DataPtr = static_cast<Byte*>(Data);
  blokSize = static_cast<Word>(BlockSize);
  RecursiveSort(0, Elements);
  DataPtr = savedData;
  blokSize = savedSize;
}

}  // namespace vxsort
