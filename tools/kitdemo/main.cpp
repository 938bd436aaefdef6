// kitdemo: draws the kit's test picture, to compare the two backends.
//   kitdemo shot FONT OUT.png   headless: writes the picture as a PNG
//   kitdemo show FONT SECONDS   in the window: prints "ready" once the
//                               picture is on screen, then keeps it there
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/kit.h"

namespace kit = platform::kit;

namespace {

void DrawPicture() {
  kit::rect all;
  kit::ScreenRect(all);
  kit::BackColor(24);
  kit::EraseRect(all);
  // Colour bars over the whole palette's first half.
  for (int c = 0; c < 128; ++c) {
    kit::PenColor(static_cast<Integer>(c));
    kit::PaintRect({static_cast<Integer>(c * 5), 0, static_cast<Integer>(c * 5 + 4), 39});
    kit::PenColor(static_cast<Integer>(c + 128));
    kit::PaintRect({static_cast<Integer>(c * 5), 40, static_cast<Integer>(c * 5 + 4), 59});
  }
  kit::PenColor(15);
  kit::FrameRect({20, 80, 619, 459});
  kit::PenColor(1);
  kit::MoveTo(20, 80);
  kit::LineTo(619, 459);
  kit::PenColor(4);
  kit::MoveTo(619, 80);
  kit::LineTo(20, 459);
  kit::PenColor(14);
  kit::BackColor(1);
  kit::TextFace(kit::cfBOLD);
  kit::MoveTo(40, 120);
  kit::DrawString("Vorlix kit \xCD\xCD\xCD test picture");
  kit::TextFace(kit::cfITALIC | kit::cfUNDERLINE);
  kit::RasterOp(kit::zTRANSz);
  kit::PenColor(15);
  kit::MoveTo(40, 160);
  kit::DrawString("italic, underlined, transparent");
  kit::RasterOp(kit::zREPz);
  // A palette change must show too.
  kit::palData gold = {65535, 50000, 10000};
  kit::WritePalette(0, 200, 200, &gold);
  kit::PenColor(200);
  kit::PaintRect({500, 300, 599, 399});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "shot") != 0 && std::strcmp(argv[1], "show") != 0)) {
    std::fprintf(stderr, "usage: kitdemo shot FONT OUT.png | kitdemo show FONT SECONDS\n");
    return 2;
  }
  if (kit::InitGraphics(19) != 0) {
    std::fprintf(stderr, "ERROR: InitGraphics (%s)\n", kit::InitGraphicsError().c_str());
    return 1;
  }
  kit::SetDisplay(256);
  std::vector<Byte> font(5070);
  const Longint n = kit::FileLoadHost(argv[2], font.data(), 5070);
  if (n <= 0 || !kit::SetFont(font.data(), n)) {
    std::fprintf(stderr, "kitdemo: cannot load the font %s\n", argv[2]);
    return 1;
  }
  DrawPicture();
  if (std::strcmp(argv[1], "shot") == 0) {
    std::string err;
    if (!kit::SaveScreenshot(argv[3], err)) {
      std::fprintf(stderr, "kitdemo: %s\n", err.c_str());
      return 1;
    }
    return 0;
  }
  // The cursor is not part of the picture.
  kit::HideCursor();
  const std::uint64_t end = platform::clock::MonotonicMs() + 1000u * std::atoi(argv[3]);
  for (int frame = 0; platform::clock::MonotonicMs() < end; ++frame) {
    kit::WaitRetrace();
    if (frame == 10) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
    if (kit::QuitRequested() != kit::QuitReason::None) break;
  }
  kit::StopGraphics();
  return 0;
}
