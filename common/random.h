// The script's random generator: a 32-bit linear congruential seed, so that
// equal seeds repeat equal draws.
#pragma once

#include "common/types.h"

namespace vxconst {

// The generator's state.
extern Longint RandSeed;

// Advances the seed (seed * 134775813 + 1, modulo 2^32) and draws a number
// in 0..n-1 as the unsigned seed * n div 2^32; n = 0 gives 0.
Word Random(Word n);

// Sets the seed; the draws that follow repeat for equal seeds.
void RandomSeed(Longint seed);

// Seeds from the time of day (the platform clock, virtual in headless runs).
void Randomize();

}  // namespace vxconst
