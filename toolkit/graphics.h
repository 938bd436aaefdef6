// Graphics mode and the toolkit's shared state: the three screen-sized
// ports, the palette layout (standard colours, grey ramp, picture colours,
// half-bright copies), the font, the cursors and the mouse.
#pragma once

#include "common/types.h"
#include "platform/kit.h"

namespace vxbutton {

namespace kit = platform::kit;

// The display port; the current port goes back to it after every excursion.
extern kit::grafPort* ScreenP;
// The clean background of every screen; all clearing copies from it.
extern kit::grafPort* ScreenB;
// Scratch bitmap of the screen files.
extern kit::grafPort* ScreenS;
extern kit::rect ScreenR;  // the display's extent as the kit reports it
extern kit::rect NilRect;  // the empty rectangle: ends a protection or a clip

inline constexpr Longint MainFontSize = 5070;
extern Byte* MainFont;

// Half-bright darkens every colour (true) or spares 0..31, the standard
// colours and greys (false, while a script runs).
extern Boolean ShadowAll;

// The last event handled by the current event loop; buttons read its type.
extern kit::mwEvent LastEvent;

// The mouse device chosen at start-up.
extern Word GraphicsInput;

// The widget greys of the ramp at 16..31.
inline constexpr Integer kBlack = 16;
inline constexpr Integer kDarkGrey = 18;
inline constexpr Integer kFaceGrey = 24;
inline constexpr Integer kLightGrey = 26;
inline constexpr Integer kWhite = 15;

// Enters graphics mode: display, font, events, image cache, the background
// and scratch bitmaps, the mouse. On failure everything opened is closed
// again and `error` holds the line to print on the text console (for a
// display that cannot be opened: "ERROR: InitGraphics (<code>)"); the
// program then ends with exit code 0. `Mode` is ignored.
bool StartG(Integer Mode, String& error);
// Leaves graphics mode and frees what StartG allocated.
void StopG();

// The font buffer from MAINFONT.DAT; false when the file is missing or does
// not hold a whole font.
bool LoadFonts();
void UnLoadFonts();

// Writes the grey ramp at 16..31 and the half-bright copies at 128..255.
void InitGrayScale();
// P[128 + j] := P[j] halved, for j = 0..127.
void MakeHalfBrights(kit::PalType& P);
// Sets the screen's entries 128..255 to the halves of what 0..127 hold now:
// called after every write of some of 0..127, so a shadow drawn before or
// after shows the same colour.
void WriteHalfBrights();

void NormalCursor();
void WaitCursor();
void StartMouse();

}  // namespace vxbutton
