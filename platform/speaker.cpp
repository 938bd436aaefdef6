// The PC speaker: a square wave on the SDL audio device, or headless a log
// of every change (VX_SOUNDLOG=FILE, lines "MS HZ"; either backend).
#include "platform/speaker.h"

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/kit.h"
#include "platform/settings.h"

namespace platform::speaker {

namespace {
unsigned g_hz = 0;
Listener g_listener;

void Log(std::uint32_t ms, unsigned hz) {
  const std::string log = Setting("VX_SOUNDLOG");
  if (log.empty()) return;
  const char* path = log.c_str();
  // Appended, so that several starts of the program share one log.
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%u %u\n", static_cast<unsigned>(ms), hz);
    std::fclose(f);
  }
}
}  // namespace

void Tone(unsigned hz) {
  if (hz == g_hz) return;
  g_hz = hz;
  const std::uint32_t ms = clock::MsSinceMidnight();
  if (g_listener) g_listener(ms, hz);
  if (kit::CurrentBackend() == kit::Backend::Sdl) kit::sdl::Tone(hz);
  Log(ms, hz);
}

unsigned CurrentTone() {
  return g_hz;
}

void SetListener(Listener listener) {
  g_listener = std::move(listener);
}

}  // namespace platform::speaker
