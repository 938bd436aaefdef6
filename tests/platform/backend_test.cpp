// The backend is chosen in one place, and the kit, the clock, the event
// scripts and DOSBox's start all follow that choice.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/kit.h"

namespace kit = platform::kit;
namespace backend = platform::backend;

namespace {

TEST(Backend, EveryPartFollowsTheOneChoice) {
  struct Case {
    kit::Backend which;
    bool virtualTime, scriptsOnly, childrenMayShow;
  } const cases[] = {
      {kit::Backend::Headless, true, true, false},
      {kit::Backend::Sdl, false, false, true},
  };
  for (const Case& c : cases) {
    kit::ResetForTests(c.which);
    const bool headless = c.which == kit::Backend::Headless;
    SCOPED_TRACE(headless ? "headless" : "sdl");
    EXPECT_EQ(kit::CurrentBackend(), c.which);
    EXPECT_EQ(&backend::Current(), headless ? &backend::Headless() : &backend::Sdl());
    EXPECT_EQ(platform::clock::IsVirtual(), c.virtualTime);
    EXPECT_EQ(backend::Current().ChildrenMayShow(), c.childrenMayShow);
    // Without a script, only a backend without other input has used it up.
    EXPECT_EQ(kit::events::ScriptDone(), c.scriptsOnly);
  }
  kit::ResetForTests();
}

TEST(Backend, HeadlessTimeMovesOnlyWhenTheProgramWaits) {
  kit::ResetForTests();
  const std::uint64_t start = platform::clock::MonotonicMs();
  EXPECT_EQ(start, kit::VirtualNowMs());
  kit::PresentFrame();  // nothing to show, no time taken
  EXPECT_EQ(platform::clock::MonotonicMs(), start);
  platform::clock::SleepMs(250);
  EXPECT_EQ(platform::clock::MonotonicMs(), start + 250);
  kit::WaitRetrace();  // to the next 60th of a second since the start
  EXPECT_EQ(platform::clock::MonotonicMs(), start + 267);
  kit::ResetForTests();
  EXPECT_EQ(platform::clock::MonotonicMs(), start);
}

}  // namespace
