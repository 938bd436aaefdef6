// VXBGP: the background picture behind a definition's pages, drawn into
// the off-screen background bitmap ScreenB. Backgrounds live in BGP\: RL4
// files (.BGP full pictures, .BGT tiles, see rl4codec.h) and PCX tiles
// (TILE*.PCC) repeated over the screen. Their 16 colours go to palette
// entries 32..47, with half-bright copies at 160..175.
#pragma once

#include <string_view>

#include "images/rl4codec.h"
#include "platform/kit.h"

namespace vxbgp {

using platform::kit::PalType;
using platform::kit::rect;

constexpr Word kBackgroundOffset = 32;

// Draws the background FN (a name in BGP\) into ScreenB. An empty name, a
// name that is not a file, or a picture that cannot be read at all gives
// the plain background. A damaged RL4 file draws on the plain background
// whatever blocks could be read before the damage.
void LoadBGP(std::string_view FN);

// Draws an RL4 file into ScreenB (a tile is repeated over the screen) and,
// when the file has a palette, writes it to entries offset..offset+15 (and
// their half-bright copies when HalfBrightColours). False when the file is
// missing or damaged; the blocks before the damage are drawn, over the
// plain background when the file was damaged.
bool LoadRL4(std::string_view FN, Word ColourOffSet, Boolean HalfBrightColours);

// Draws a PCX tile into ScreenB, moves its pixel values 0..15 up by the
// offset (values of 16 and more stay), repeats it over the screen and
// writes its 16 header colours to entries offset..offset+15. False when the
// file is not a picture that can be drawn.
bool LoadPCXTile(std::string_view FN, Word ColourOffSet, Boolean HalfbrightColours);

// Repeats the area (0, 0) .. (DR.Xmax - 1, DR.Ymax - 1) of the current port
// over the whole screen. Nothing for an empty area.
void TileRect(const rect& DR);

// Places P's entries 0..15 into a copy of the hardware palette at
// offset..offset+15 (and, when half, halved at offset+128..offset+143) and
// returns all 256 entries in P. The hardware is not written.
void ConvertPal(PalType& P, Word ColourOffSet, Boolean HalfBrightColours);

}  // namespace vxbgp
