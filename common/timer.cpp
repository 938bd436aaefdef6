#include "common/timer.h"

#include "platform/clock.h"
#include "platform/speaker.h"

namespace vxconst {

namespace {
bool started = false;
constexpr std::uint64_t kTimerHz = 1193182;  // the timer chip's input clock
constexpr Longint kCountsPerMs = 1193;
}  // namespace

Longint TimerFromMs(std::uint32_t msSinceMidnight) {
  // Low 16 bits of the tick count above the count within the tick: exactly
  // the low 32 bits of the number of timer counts since midnight.
  const std::uint64_t counts = std::uint64_t{msSinceMidnight} * kTimerHz / 1000;
  const auto t = static_cast<Longint>(static_cast<std::uint32_t>(counts));
  return t / kCountsPerMs;  // C++ division drops the fraction toward zero
}

Longint ReadTimer() {
  return TimerFromMs(platform::clock::MsSinceMidnight());
}

void StartTimer() {
  started = true;
}
void StopTimer() {
  started = false;
}
bool TimerStarted() {
  return started;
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
