#include "toolkit/events.h"

#include <algorithm>

#include "platform/clock.h"

namespace vxbutton {

namespace kit = platform::kit;

namespace {

bool IsRelease(const kit::mwEvent& E) {
  return E.eventType == kit::evntKEYUP || E.eventType == kit::evntRELEASE;
}

}  // namespace

bool InputEnded() {
  // A Ctrl+Break a running script has caught ends a wait as well: the
  // script is about to stop.
  return kit::QuitRequested() != kit::QuitReason::None || kit::BreakPending();
}

bool GetEvent(bool Wait, kit::mwEvent& E) {
  return kit::KeyEvent(Wait, E);
}

void IdleWait() {
  // Long enough that an idle window costs nothing, short enough for any
  // loop that also watches the clock.
  constexpr std::uint32_t kIdleMs = 50;
  kit::WaitInput(kIdleMs);
}

bool EventInRect(const kit::mwEvent& E, const kit::rect& R) {
  return kit::PtInRect(kit::point{E.eventX, E.eventY}, R, 1, 1);
}

bool CheckForPress() {
  kit::mwEvent E{};
  GetEvent(false, E);
  return IsRelease(E);
}

void Pause() {
  Integer x, y, buttons;
  do {
    kit::ReadMouse(x, y, buttons);
  } while (buttons != 0 && !InputEnded());
  while (!InputEnded()) {
    kit::mwEvent E{};
    if (!GetEvent(false, E)) {
      IdleWait();
    } else if (IsRelease(E)) {
      return;
    }
  }
}

bool Wait(Longint C) {
  const std::uint64_t start = platform::clock::MonotonicMs();
  auto elapsed = [start] { return static_cast<Longint>(platform::clock::MonotonicMs() - start); };
  Integer x, y, buttons;
  kit::ReadMouse(x, y, buttons);
  while (buttons != 0) {
    if (InputEnded() || elapsed() >= C) return false;
    kit::ReadMouse(x, y, buttons);
  }
  while (!InputEnded()) {
    kit::mwEvent E{};
    const bool took = GetEvent(false, E);
    if (took && IsRelease(E)) return elapsed() < C;
    if (elapsed() >= C) return false;
    if (!took) kit::WaitInput(static_cast<std::uint32_t>(std::min<Longint>(C - elapsed(), 50)));
  }
  return false;
}

}  // namespace vxbutton
