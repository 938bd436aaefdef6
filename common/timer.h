// The millisecond clock and the speaker routines.
//
// ReadTimer counts as the PC's timer did: the 18.2 Hz tick count (low 16
// bits) and the counts elapsed in the current tick (1193182 a second) make
// one signed 32-bit number, divided by 1193. So it rises by about 1 a
// millisecond, runs up to 1800070, jumps to -1800070 and rises again,
// about once an hour. Only differences of nearby readings mean anything.
#pragma once

#include <cstdint>

#include "common/types.h"

namespace vxconst {

// The clock reading for a time of day given in milliseconds since midnight.
Longint TimerFromMs(std::uint32_t msSinceMidnight);

// The clock now (from the platform clock: real or, headless, virtual time).
Longint ReadTimer();

// Called once at program start and end. The platform clock needs no
// programming, so these only mark whether the clock is in use.
void StartTimer();
void StopTimer();
bool TimerStarted();

// The speaker on at `hz`; 18 Hz or less changes nothing (the timer divisor
// would not fit), so a tone already sounding goes on.
void Sound(Word hz);
void NoSound();

// A tone of `hz` for `ms` milliseconds, then silence.
void Beep(Word hz, Word ms);

// One of the five effects (0..4), then silence; any other number does
// nothing at all.
void SoundEffect(Longint effect);

}  // namespace vxconst
