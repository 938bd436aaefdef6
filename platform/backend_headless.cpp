// The headless backend's virtual time. Nothing is shown; the clock moves
// only when the program sleeps, polls without result, blocks for an event
// or waits for the retrace, so every run repeats exactly.
#include "platform/backend.h"
#include "platform/kit.h"

namespace platform::kit {
namespace headless {

namespace {
constexpr std::uint64_t kStart = 12ull * 3600 * 1000;  // 12:00:00 of the first day
std::uint64_t g_now = kStart;
}  // namespace

void Reset() {
  g_now = kStart;
}
std::uint64_t Now() {
  return g_now;
}
void Advance(std::uint64_t ms) {
  g_now += ms;
}

void WaitRetrace() {
  // Frames fall on whole 60ths of a second since the start: 16 or 17 ms.
  const std::uint64_t frame = (g_now - kStart) * 60 / 1000 + 1;
  g_now = kStart + (frame * 1000 + 59) / 60;
}

}  // namespace headless

std::uint64_t VirtualNowMs() {
  return headless::Now();
}
void AdvanceVirtualMs(std::uint64_t ms) {
  headless::Advance(ms);
}

}  // namespace platform::kit
