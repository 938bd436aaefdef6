// The speaker's change log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "kit_test_util.h"
#include "platform/clock.h"
#include "platform/kit.h"
#include "platform/speaker.h"

namespace kit = platform::kit;
namespace spk = platform::speaker;

namespace {

TEST(Speaker, EveryChangeIsLoggedWithItsTime) {
  kit::ResetForTests();
  const kittest::TempDir tmp;
  const std::string log = tmp.path + "/sound.log";
  setenv("VX_SOUNDLOG", log.c_str(), 1);
  std::vector<std::pair<std::uint32_t, unsigned>> heard;
  spk::SetListener([&](std::uint32_t ms, unsigned hz) { heard.emplace_back(ms, hz); });
  // Of the four Tone calls only two change the pitch, 0 to 440 and 440 to 0, so two log lines are
  // expected.
  spk::Tone(0);  // already silent: no change
  spk::Tone(440);
  platform::clock::SleepMs(250);
  spk::Tone(440);
  spk::Tone(0);
  unsetenv("VX_SOUNDLOG");
  // The listener holds a reference to heard and must be gone before that vector is destroyed.
  spk::SetListener(nullptr);
  EXPECT_EQ(spk::CurrentTone(), 0u);
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // 43200000 ms is noon counted from midnight; the sleep moves the clock by exactly 250.
  EXPECT_EQ(text.str(), "43200000 440\n43200250 0\n");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].first, 43200250u);
}

}  // namespace
