// The clock on virtual time.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/kit.h"

namespace clk = platform::clock;
namespace kit = platform::kit;

namespace {

// Pins the virtual clock to exact values: a reset puts it at noon on 1 January 1996, and SleepMs
// or WaitRetrace then move it. Both tests reset first because they share one clock.
TEST(Clock, VirtualDayStartsAtNoonAndMovesOnlyWhenAsked) {
  kit::ResetForTests();
  ASSERT_TRUE(clk::IsVirtual());
  EXPECT_EQ(clk::MsSinceMidnight(), 43200000u);
  // 1193182 / 65536 Hz: 43200 s give 786521 whole ticks.
  EXPECT_EQ(clk::BiosTicks(), 786521u);
  const clk::DateTime d = clk::Now();
  EXPECT_EQ(d.hour, 12);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(d.year, 1996);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.dayOfWeek, 1);  // a Monday
  const std::uint64_t m0 = clk::MonotonicMs();
  EXPECT_EQ(clk::MonotonicMs(), m0);
  clk::SleepMs(1234);
  EXPECT_EQ(clk::MonotonicMs(), m0 + 1234);
  const clk::DateTime d2 = clk::Now();
  // 1234 ms is 1 s and 234 ms, cut to 23 hundredths.
  EXPECT_EQ(d2.second, 1);
  EXPECT_EQ(d2.hundredths, 23);
  // Past midnight the day and the date move on; ms since midnight wraps.
  clk::SleepMs(12 * 3600000);
  // 43200000 + 1234 + 43200000 is one day of 86400000 ms plus 1234.
  EXPECT_EQ(clk::MsSinceMidnight(), 1234u);
  EXPECT_EQ(clk::Now().day, 2);
  EXPECT_EQ(clk::Now().dayOfWeek, 2);
  EXPECT_GT(clk::MonotonicMs(), m0);
}

TEST(Clock, RetraceAdvancesOneFrameOfSixty) {
  kit::ResetForTests();
  const std::uint64_t m0 = clk::MonotonicMs();
  kit::WaitRetrace();
  const std::uint64_t one = clk::MonotonicMs() - m0;
  EXPECT_TRUE(one == 16 || one == 17) << one;
  // Sixty frames must make exactly 1000 ms, so fractions carry over: 60 * 16 gives only 960.
  for (int i = 1; i < 60; ++i) kit::WaitRetrace();
  EXPECT_EQ(clk::MonotonicMs() - m0, 1000u);
}

}  // namespace
