// The SDL backend loads SDL2 itself when a window opens. When the library
// is missing or too old, opening graphics fails with a message that names
// what is missing and the headless way round it.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit.h"
#include "platform/sdl_library.h"

namespace {

namespace kit = platform::kit;

TEST(SdlLibrary, LoadFailureIsTheWindowsReason) {
  if (kit::sdl::LibraryLoaded()) GTEST_SKIP() << "SDL2 is already loaded in this process";
  struct Case {
    const char* library;
    const char* says;
  };
  const Case cases[] = {
      // Not there at all.
      {"libvx-no-such-sdl.so.0", "libvx-no-such-sdl.so.0 cannot be loaded"},
      // A library that loads (the program links it anyway) but is not SDL2.
      {"libz.so.1", "libz.so.1 has no SDL_"},
  };
  for (const Case& c : cases) {
    kit::sdl::SetLibraryNameForTests(c.library);
    kit::ResetForTests(kit::Backend::Sdl);
    EXPECT_NE(kit::InitGraphics(0), 0) << c.library;
    const std::string& why = kit::InitGraphicsError();
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_NE(why.find("VX_VIDEO=headless"), std::string::npos) << why;
    EXPECT_FALSE(kit::GraphicsOpen());
    EXPECT_FALSE(kit::sdl::LibraryLoaded());
  }
  kit::sdl::SetLibraryNameForTests(nullptr);
  kit::ResetForTests(kit::Backend::Headless);
}

}  // namespace
