// State shared by the kit's source files and its backends. Not for use
// outside platform/.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/kit.h"

namespace platform::kit::detail {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

// A port together with the pixels it owns.
struct Bitmap {
  std::vector<Byte> storage;
  grafPort port;
};

struct CursorState {
  int hideLevel = 0;  // shown while 0
  bool protectOn = false;
  rect protect;
  Integer style = 0;
  Integer fore = 15, back = 0;
  bool track = true;
  int x = 320, y = 240;  // where the cursor is drawn
  bool mouseOn = false;  // InitMouse called, StopMouse not yet
};

struct State {
  std::unique_ptr<Bitmap> screen;
  std::vector<std::unique_ptr<Bitmap>> bitmaps;
  grafPort* current = nullptr;
  palData palette[256];
  bool open = false;
  bool displayOn = false;
  Integer lastError = 0;
  CursorState cursor;
};

State& S();
// The screen port exists from the first use of the kit on (so drawing
// before InitGraphics has somewhere to go).
grafPort* Screen();
grafPort* Current();
void ResetDrawing();  // ports, palette, pen, cursor

// The default drawing state of a fresh port.
penState DefaultPenState();

// Draws the cursor into an RGB frame of the screen (640 * 480 * 3 bytes)
// when it is shown and not protected; (x, y) is the pointer.
void OverlayCursor(std::vector<Byte>& rgb, int x, int y);
bool CursorVisibleAt(int x, int y);
// The screen with the palette applied (no cursor).
void RenderRgb(std::vector<Byte>& rgb);

void ResetFont();
// Calls the quit handler, once.
void NotifyQuit(QuitReason reason);

// Milliseconds on the kit's time line: the platform clock's monotonic
// count (virtual time in headless runs).
std::uint64_t NowMs();
// The low word of the BIOS tick count at a moment of NowMs.
std::uint32_t EventTimeAt(std::uint64_t ms);

}  // namespace platform::kit::detail
