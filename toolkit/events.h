// The small event routines every modal loop of the program uses.
#pragma once

#include "common/types.h"
#include "platform/kit.h"

namespace vxbutton {

// Takes the next event from the kit's queue; with Wait, blocks for one.
// True when an event was taken.
bool GetEvent(bool Wait, platform::kit::mwEvent& E);
// Whether the event's position lies in R (corners included).
bool EventInRect(const platform::kit::mwEvent& E, const platform::kit::rect& R);

// An event loop's pass that found nothing to do: the program waits for
// input (or a short while) instead of asking again at once. On virtual
// time nothing happens.
void IdleWait();

// Takes one event without waiting: true for a key or mouse button release.
bool CheckForPress();
// Waits for the mouse buttons to come up, then for a key or button release.
void Pause();
// Pause with a limit of C milliseconds: true when the release came in time.
bool Wait(Longint C);

// True once the program has to end (used-up event script, closed window):
// every modal loop of the toolkit stops then instead of waiting for input
// that will never come.
bool InputEnded();

}  // namespace vxbutton
