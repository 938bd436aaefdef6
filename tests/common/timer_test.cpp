/*
 * Checks the wrapping millisecond timer and the speaker effects built on the platform clock. The
 * speaker tests install a listener that logs tone changes, then compare the logged frequencies
 * and, on a virtual clock, the exact durations. On a real clock a sleep may run long, so upper
 * limits and exact times are left out there.
 */
#include "common/timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

using namespace vxconst;

namespace {

// Values run from -1800070 to 1800070, a period of 3600141 ms. Past the top, one period is
// subtracted: 1800071 - 3600141 = -1800070.
TEST(ReadTimer, WrapsLikeThePcTimer) {
  struct Case {
    std::uint64_t ms;
    Longint timer;
  };
  const Case cases[] = {
      {0, 0},
      {500, 500},
      {1800069, 1800069},
      {1800070, 1800070},
      {1800071, -1800070},  // the jump
      {1800072, -1800069},
      {3600140, -1},
      {3600141, 0},  // one whole period later
      {3600141ull * 1000 + 42, 42},
  };
  for (const auto& c : cases) EXPECT_EQ(TimerFromMs(c.ms), c.timer) << c.ms;
}

TEST(ReadTimer, FollowsThePlatformClock) {
  StartTimer();
  EXPECT_TRUE(TimerStarted());
  const Longint t = ReadTimer();
  platform::clock::SleepMs(500);
  const Longint elapsed = ReadTimer() - t;
  EXPECT_GE(elapsed, 500);
  if (platform::clock::IsVirtual()) {
    EXPECT_LE(elapsed, 501);
  }
  StopTimer();
  EXPECT_FALSE(TimerStarted());
}

// Records every speaker change as (hz, ms the previous tone lasted).
class SpeakerLog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Silence comes before the listener is installed, so stopping a tone left by an earlier test
    // is not logged.
    NoSound();
    platform::speaker::SetListener([this](std::uint32_t ms, unsigned hz) {
      // A tone's length is known when the next change arrives, so it is filled in then, and the
      // last entry keeps 0.
      if (!tones.empty()) tones.back().second = ms - last;
      tones.emplace_back(hz, 0u);
      last = ms;
    });
  }
  // The listener captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { platform::speaker::SetListener(nullptr); }

  // The frequencies in order.
  std::vector<unsigned> Hz() const {
    std::vector<unsigned> r;
    for (const auto& t : tones) r.push_back(t.first);
    return r;
  }

  std::vector<std::pair<unsigned, std::uint32_t>> tones;
  std::uint32_t last = 0;
};

TEST_F(SpeakerLog, BeepSoundsThenStops) {
  Beep(440, 500);
  EXPECT_EQ(Hz(), (std::vector<unsigned>{440, 0}));
  if (platform::clock::IsVirtual()) {
    EXPECT_EQ(tones[0].second, 500u);
  }
  EXPECT_EQ(platform::speaker::CurrentTone(), 0u);
}

// The PC timer divides about 1193180 Hz by a 16-bit number. 18 Hz would need about 66288, which is
// too large, while 19 Hz needs about 62799.
TEST_F(SpeakerLog, LowFrequenciesChangeNothing) {
  Sound(1000);
  Sound(18);  // too low for the timer: the tone goes on
  EXPECT_EQ(platform::speaker::CurrentTone(), 1000u);
  Sound(19);
  EXPECT_EQ(platform::speaker::CurrentTone(), 19u);
  NoSound();
  EXPECT_EQ(Hz(), (std::vector<unsigned>{1000, 19, 0}));
}

TEST_F(SpeakerLog, EffectSequences) {
  std::vector<unsigned> one;
  for (int k = 0; k < 5; ++k) one.insert(one.end(), {1300, 1100, 900, 700});
  one.push_back(950);
  std::vector<unsigned> down, up;
  // Both sweeps have 123 tones, between 2500 Hz and 60 Hz. Stopping at 3 also keeps the unsigned
  // counter from passing below zero.
  for (unsigned n = 125; n >= 3; --n) down.push_back(n * 20);
  for (unsigned n = 3; n <= 125; ++n) up.push_back(n * 20);
  struct Case {
    int effect;
    std::vector<unsigned> hz;
    std::uint32_t step;  // duration of each tone but the last two of effect 2
  };
  const Case cases[] = {
      {0, {150}, 25}, {1, one, 10}, {2, {300, 140}, 0}, {3, down, 2}, {4, up, 2},
  };
  for (const auto& c : cases) {
    tones.clear();
    SoundEffect(c.effect);
    std::vector<unsigned> expect = c.hz;
    expect.push_back(0);  // always ends in silence
    // Repeated equal tones would be one change; the tables have none.
    EXPECT_EQ(Hz(), expect) << "effect " << c.effect;
    // A failed EXPECT_EQ does not end the test, so the sizes are compared again before tones are
    // matched by index. The closing silence has no successor and so no length to check.
    if (platform::clock::IsVirtual() && tones.size() == expect.size()) {
      for (std::size_t k = 0; k + 1 < tones.size(); ++k) {
        const std::uint32_t want = c.effect == 2 ? (k == 0 ? 200u : 425u) : c.step;
        EXPECT_EQ(tones[k].second, want) << "effect " << c.effect << " tone " << k;
      }
    }
  }
}

// A number without an effect returns before touching the speaker, whereas a known effect ends in
// silence and so also stops a tone that was already running.
TEST_F(SpeakerLog, UnknownEffectLeavesARunningToneOn) {
  Sound(500);
  tones.clear();
  SoundEffect(7);
  SoundEffect(-1);
  EXPECT_TRUE(tones.empty());
  EXPECT_EQ(platform::speaker::CurrentTone(), 500u);
  SoundEffect(0);
  EXPECT_EQ(platform::speaker::CurrentTone(), 0u);
}

}  // namespace
