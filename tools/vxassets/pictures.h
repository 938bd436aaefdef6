// The program's own pictures, each drawn from its design in code: the main
// screen, its icons and slider, the logo and its flying caption, the title
// and credits screens, and background pictures for definitions.
//
// Where each one goes on screen (the program's fixed layout):
//   main screen   the whole screen behind the list window (42, 134, 530, 401),
//                 the slider column at x = 560 and the six buttons at y = 425
//   list icons    22 x 22 at (49, 26i + 113) in a row's icon cell
//   button icons  29 x 30 at +5/+5 in a button 38 wide (its outline spans
//                 39 x 40 pixels), +7/+7 when pressed
//   slider        track 39 x 170 at (560, 190), as wide as the arrow
//                 buttons above and below it; thumb 29 x 28 at x = 565,
//                 y = 195..327
//   logo caption  drawn at (155, 414), inside the animated area
//                 (130, 300, 510, 480)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vxassets/raster.h"

namespace vxassets {

// An 8-bit picture with its full palette.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // rows of `width` bytes
  Palette8 palette{};
};

constexpr int kListIconSize = 22;
constexpr int kButtonIconW = 29, kButtonIconH = 30;
constexpr int kTrackW = 39, kTrackH = 170;
constexpr int kThumbW = 29, kThumbH = 28;
constexpr int kThumbTravel = 132;
constexpr int kCaptionX = 155, kCaptionY = 414;
constexpr int kCaptionW = 331, kCaptionH = 41;

enum class ListIcon { User, Disk, Cd, DiskCd };
enum class ButtonIcon { Up, Down, Left, Right, Help };

Picture MainScreen();
Picture MakeListIcon(ListIcon kind);
Picture MakeButtonIcon(ButtonIcon kind);
Picture SliderTrack();
Picture SliderThumb();

// The logo screen and the caption that flies onto it: the caption is the
// logo's own pixels at (kCaptionX, kCaptionY) with the lettering added.
struct LogoPair {
  Picture logo, caption;
};
LogoPair Logo();
Picture TitleScreen();
Picture Credits();

// Whether a pixel value of the caption becomes a flying particle.
inline bool IsParticleColour(int v) {
  return v >= 16 && v <= 219 && (v & 1) == 1 && v % 3 != 0;
}

// The credits' colours that cycle.
constexpr int kCycleFirst = 32, kCycleLast = 63;

// Background pictures: pixels are the 16 file colours 0..15.
struct Background16 {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  Palette8 palette{};  // entries 0..15 used
};
Background16 DuskPicture();  // 640 x 480
Background16 WeaveTile();    // 64 x 48, repeats with its own size
// PCX tiles repeat with a period one less than their size: the last
// column and row repeat the first ones.
Background16 StoneTile();    // 65 x 49: period 64 x 48
Background16 DiamondTile();  // 41 x 41: period 40 x 40

}  // namespace vxassets
