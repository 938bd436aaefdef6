// SDL2 is loaded only when the SDL backend opens its window: a headless run
// never maps the library and the fifty or so libraries it pulls in. The
// backend calls SDL's functions by their usual names; sdl_library.cpp defines
// each of them as a forwarder to the loaded library. Internal to platform/.
#pragma once

#include <string>

namespace platform::kit::sdl {

// Loads libSDL2-2.0.so.0 and resolves every SDL function the program calls.
// Once loaded it stays loaded. False, with a message that says what is
// missing, when the library or one of its functions cannot be had.
bool LoadLibrary(std::string& error);
bool LibraryLoaded();

// Tests: the file name the next load tries instead (nullptr: the usual one).
void SetLibraryNameForTests(const char* name);

}  // namespace platform::kit::sdl
