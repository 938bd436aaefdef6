// The millisecond clock and the speaker routines.
//
// ReadTimer is a signed millisecond count in the range the PC timer gave:
// it rises by 1 a millisecond, runs up to 1800070, jumps to -1800070 and
// rises again, about once an hour. Only differences of nearby readings mean
// anything. It follows the platform's monotonic clock, so it moves with real
// time, or in headless runs with the virtual time.
#pragma once

#include <cstdint>

#include "common/types.h"

namespace vxconst {

inline constexpr Longint kTimerMax = 1800070;

// The clock reading after `ms` milliseconds of the platform clock (0 at 0).
Longint TimerFromMs(std::uint64_t ms);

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
