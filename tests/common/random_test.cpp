/*
 * Pins the pseudo-random generator to exact numbers, because equal seeds have to give equal draws.
 * RandSeed is shared state that each draw advances, so every test seeds it first.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vxconst;

namespace {

TEST(Random, KnownSequenceFromSeedZero) {
  // The same generator as Borland's Random: from seed 0, draws below 100.
  RandomSeed(0);
  std::vector<int> got;
  for (int k = 0; k < 10; ++k) got.push_back(Random(100));
  EXPECT_EQ(got, (std::vector<int>{0, 3, 86, 20, 27, 67, 31, 16, 37, 42}));
}

TEST(Random, SeedAdvancesModulo32Bits) {
  RandomSeed(12345);
  // 12345 * 134775813 + 1 modulo 2^32 is 1655067934, the new seed. That is 0.38535 of 2^32, and
  // 0.38535 * 65535 cut to a whole number gives 25253.
  EXPECT_EQ(Random(65535), 25253);
  EXPECT_EQ(RandSeed, 1655067934);
  EXPECT_EQ(Random(65535), 18962);
  EXPECT_EQ(RandSeed, 1242767767);
  RandomSeed(-1);  // -1 * 134775813 + 1 wraps
  Random(1);
  EXPECT_EQ(static_cast<std::uint32_t>(RandSeed), 0u - 134775812u);
}

TEST(Random, RangeAndRepeatability) {
  RandomSeed(777);
  std::vector<Word> first;
  for (int k = 0; k < 200; ++k) {
    const Word n = static_cast<Word>(k % 7);
    const Word d = Random(n);
    if (n == 0) {
      EXPECT_EQ(d, 0);
    } else {
      EXPECT_LT(d, n);
    }
    first.push_back(d);
  }
  RandomSeed(777);
  for (int k = 0; k < 200; ++k) EXPECT_EQ(Random(static_cast<Word>(k % 7)), first[k]) << k;
}

}  // namespace
