// The platform clock: the current backend's time (real time in a window,
// virtual time headless).
#include "platform/clock.h"

#include "platform/backend.h"

namespace platform::clock {

bool IsVirtual() {
  return backend::Current().TimeIsVirtual();
}

std::uint32_t MsSinceMidnight() {
  return backend::Current().MsSinceMidnight();
}

std::uint64_t MonotonicMs() {
  return backend::Current().MonotonicMs();
}

std::uint32_t BiosTicks() {
  return static_cast<std::uint32_t>(std::uint64_t{MsSinceMidnight()} * 1193182 / 65536000);
}

void SleepMs(std::uint32_t ms) {
  backend::Current().Sleep(ms);
}

DateTime Now() {
  return backend::Current().Now();
}

}  // namespace platform::clock
