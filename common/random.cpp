/*
 * Steps one shared seed for each draw and scales it to the range by taking the high half of a
 * 64-bit product: seed 2147483648 with n = 10 gives 5.
 */
#include "common/random.h"

#include <cstdint>

#include "platform/clock.h"

namespace vxconst {

Longint RandSeed = 0;

Word Random(Word n) {
  const std::uint32_t s = static_cast<std::uint32_t>(RandSeed) * 134775813u + 1u;
  RandSeed = static_cast<Longint>(s);
  return static_cast<Word>((std::uint64_t{s} * n) >> 32);
}

void RandomSeed(Longint seed) {
  RandSeed = seed;
}

void Randomize() {
  RandSeed = static_cast<Longint>(platform::clock::MsSinceMidnight());
}

}  // namespace vxconst
