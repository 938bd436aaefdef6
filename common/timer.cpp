/*
 * Folds the platform's millisecond count into a wrapping signed range and makes sound by switching
 * a tone on, sleeping in the caller and switching it off.
 */
#include "common/timer.h"

#include "platform/clock.h"
#include "platform/speaker.h"

namespace vxconst {

namespace {
bool g_started = false;
}  // namespace

// The offset makes 0 map to 0; with a period of 3600141, 1800070 stays as it is and 1800071
// becomes -1800070.
Longint TimerFromMs(std::uint64_t ms) {
  constexpr std::uint64_t kPeriod = 2 * kTimerMax + 1;
  return static_cast<Longint>((ms + kTimerMax) % kPeriod) - kTimerMax;
}

Longint ReadTimer() {
  return TimerFromMs(platform::clock::MonotonicMs());
}

void StartTimer() {
  g_started = true;
}
void StopTimer() {
  g_started = false;
}
bool TimerStarted() {
  return g_started;
}

void Sound(Word hz) {
  if (hz <= 18) return;
  platform::speaker::Tone(hz);
}

void NoSound() {
  platform::speaker::Tone(0);
}

void Beep(Word hz, Word ms) {
  Sound(hz);
  platform::clock::SleepMs(ms);
  NoSound();
}

namespace {
// Leaves the tone on, so the steps of an effect join without a gap; SoundEffect silences the last.
void Play(Word hz, Word ms) {
  Sound(hz);
  platform::clock::SleepMs(ms);
}
}  // namespace

void SoundEffect(Longint effect) {
  switch (effect) {
    case 0:
      Play(150, 25);
      break;
    case 1:
      for (int k = 0; k < 5; ++k)
        for (Word hz : {1300, 1100, 900, 700}) Play(hz, 10);
      Play(950, 10);
      break;
    case 2:
      Play(300, 200);
      Play(140, 425);
      break;
    case 3:
      for (int n = 125; n >= 3; --n) Play(static_cast<Word>(n * 20), 2);
      break;
    case 4:
      for (int n = 3; n <= 125; ++n) Play(static_cast<Word>(n * 20), 2);
      break;
    default:
      return;
  }
  NoSound();
}

}  // namespace vxconst
