// The two backends behind the kit. Internal to platform/.
#pragma once

#include <cstdint>
#include <string>

#include "platform/events.h"

namespace platform::kit::sdl {

// Opens the window (640x480 times VX_SCALE, default 2). False with a message
// when SDL cannot give one.
bool Open(std::string& error);
void Close();
bool IsOpen();
void Show(bool visible);
// Moves SDL's input into the kit's queue; a closed window requests a quit.
void Poll();
// Shows the screen when it changed (its pixels, the palette or the
// cursor) since the last frame shown, at most once a 60th of a second
// unless `now`.
void Frame(bool now);
// Shows a frame and waits for the next 60th of a second.
void WaitRetrace();
// Sleeps `ms` milliseconds, showing frames and taking input meanwhile.
void Idle(std::uint32_t ms);
// See kit::WaitInput.
void WaitInput(std::uint32_t ms);
// The speaker's square wave (0 = silence); without an audio device nothing.
void Tone(unsigned hz);
// An SDL key (SDL_Keycode, SDL_Keymod) as the PC reports it; false for keys
// the program never sees (modifiers alone, Alt+Enter is taken before).
bool TranslateKey(std::int32_t sym, std::uint16_t mod, events::KeyCode& out);

}  // namespace platform::kit::sdl

namespace platform::kit::headless {

void Reset();  // back to 12:00:00.000 of the first virtual day
std::uint64_t Now();
void Advance(std::uint64_t ms);
// Advances to the next 60th of a second.
void WaitRetrace();

}  // namespace platform::kit::headless
