// In-place quicksort over a contiguous array of fixed-size records, moved
// as raw bytes, with a replaceable comparison. The main menu sorts its
// 60-byte title records with it, the SORT command the string store's slots.
#pragma once

#include "common/types.h"

namespace vxsort {

// Compares the records at a and b: 1 when a sorts after b, 2 when a sorts
// before b, 0 when they are equal.
using CompareFunctionType = Byte (*)(const void* a, const void* b);

// The comparison in use; DefaultCompare unless a caller replaces it.
extern CompareFunctionType CompareFunction;

// The array being sorted, set by QUICKSORT for the time of the sort.
extern Byte* DataPtr;
extern Word blokSize;

// Compares the length-prefixed strings at the start of two records, byte by
// byte, a proper prefix first. During a sort a length byte larger than the
// record can hold counts as the record's size minus one, so a damaged
// record is never read past its end.
Byte DefaultCompare(const void* a, const void* b);

// Sorts elements 0..Elements (the highest index, not the count) of
// BlockSize bytes each. Nothing happens when Elements <= 0 or BlockSize is
// not in 1..65535. Not stable.
void QUICKSORT(void* Data, Longint Elements, Longint BlockSize);

}  // namespace vxsort
