#include <gtest/gtest.h>

#include "toolkit_fixture.h"

namespace toolkit_test {
namespace {

using EventsTest = GraphicsTest;

TEST_F(EventsTest, CheckForPressOnAnEmptyQueueIsFalseAtOnce) {
  Script("wait 5000\nkey A\n");
  const std::uint64_t before = platform::clock::MonotonicMs();
  EXPECT_FALSE(vxbutton::CheckForPress());
  EXPECT_LE(platform::clock::MonotonicMs() - before, 1u);
}

TEST_F(EventsTest, CheckForPressIsTrueForReleasesOnly) {
  Script("keydown A\nkeyup A\nclick 10 10\n");
  EXPECT_FALSE(vxbutton::CheckForPress());  // key down
  EXPECT_TRUE(vxbutton::CheckForPress());   // key up
}

TEST_F(EventsTest, WaitZeroTakesAtMostOneEventAndGivesUp) {
  Script("key A\nkey B\n");
  EXPECT_FALSE(vxbutton::Wait(0));
  kit::mwEvent e;
  ASSERT_TRUE(vxbutton::GetEvent(false, e));
  EXPECT_EQ(e.eventType, kit::evntKEYUP);  // the key-down was the one taken
  EXPECT_EQ(e.eventChar, 'a');
}

TEST_F(EventsTest, WaitReturnsTrueWhenTheReleaseComesInTime) {
  Script("wait 200\nkey A\n");
  EXPECT_TRUE(vxbutton::Wait(1000));
}

TEST_F(EventsTest, WaitRunsOutOfTime) {
  Script("wait 2000\nkey A\n");
  const std::uint64_t before = platform::clock::MonotonicMs();
  EXPECT_FALSE(vxbutton::Wait(300));
  const std::uint64_t spent = platform::clock::MonotonicMs() - before;
  EXPECT_GE(spent, 300u);
  EXPECT_LT(spent, 400u);
}

TEST_F(EventsTest, PauseRightAfterAClickReturns) {
  Script("click 100 100\nkey A\n");
  kit::mwEvent e;
  do {
    ASSERT_TRUE(vxbutton::GetEvent(true, e));
  } while (e.eventType != kit::evntPRESS);
  vxbutton::Pause();
  EXPECT_EQ(kit::QuitRequested(), kit::QuitReason::None);
  ASSERT_TRUE(vxbutton::GetEvent(true, e));
  EXPECT_EQ(e.eventType, kit::evntKEYDN);  // the release went to Pause
}

TEST_F(EventsTest, PauseEndsWhenTheScriptIsUsedUp) {
  Script("move 5 5\n");
  vxbutton::Pause();
  EXPECT_EQ(kit::QuitRequested(), kit::QuitReason::ScriptExhausted);
}

TEST_F(EventsTest, EventInRectIncludesTheCorners) {
  const kit::rect r{10, 20, 30, 40};
  kit::mwEvent e;
  for (auto [x, y, in] : {std::tuple{10, 20, true},
                          {30, 40, true},
                          {31, 40, false},
                          {10, 19, false},
                          {20, 30, true}}) {
    e.eventX = static_cast<Integer>(x);
    e.eventY = static_cast<Integer>(y);
    EXPECT_EQ(vxbutton::EventInRect(e, r), in) << x << ", " << y;
  }
}

}  // namespace
}  // namespace toolkit_test
