// The PC speaker: one square-wave tone at a time. With VX_SOUNDLOG=FILE
// every change is logged as a line "MS HZ" (0 for silence), MS being the
// platform clock's milliseconds since midnight.
#pragma once

#include <cstdint>
#include <functional>

namespace platform::speaker {

// Switches the tone to `hz`; 0 switches it off.
void Tone(unsigned hz);
unsigned CurrentTone();

// Tests observe every change through this hook (ms since midnight, hz).
using Listener = std::function<void(std::uint32_t ms, unsigned hz)>;
void SetListener(Listener listener);

}  // namespace platform::speaker
