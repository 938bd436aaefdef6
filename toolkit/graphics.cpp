/*
 * Starts and stops the graphics system and owns what the toolkit shares: the screen port, two
 * off-screen bitmaps, the font and the palette's dim half. StartG brings these up in order, undoes
 * what it has done if a step fails, and reports the reason in error. StopG releases them again.
 * The palette routines keep colours 128 to 255 at half the brightness of 0 to 127, which the
 * drawing code uses for shadows.
 */
#include "toolkit/graphics.h"

#include "common/text.h"
#include "config/vxquery.h"
#include "toolkit/draw.h"
#include "toolkit/imagecache.h"

namespace vxbutton {

kit::grafPort* ScreenP = nullptr;
kit::grafPort* ScreenB = nullptr;
kit::grafPort* ScreenS = nullptr;
kit::rect ScreenR;
kit::rect NilRect;
Byte* MainFont = nullptr;
Boolean ShadowAll = true;
kit::mwEvent LastEvent;
Word GraphicsInput = 0;

namespace {

Longint gFontBytes = 0;  // how much of MainFont the file filled

}  // namespace

bool LoadFonts() {
  // Any earlier font is released first, so loading again does not leak it.
  UnLoadFonts();
  // The buffer is zeroed, so a file shorter than MainFontSize leaves zeros behind its data;
  // gFontBytes records how much is real.
  MainFont = new Byte[MainFontSize]();
  gFontBytes = kit::FileLoad("MAINFONT.DAT", MainFont, MainFontSize);
  if (gFontBytes <= 0 || !kit::SetFont(MainFont, gFontBytes)) {
    UnLoadFonts();
    return false;
  }
  return true;
}

void UnLoadFonts() {
  delete[] MainFont;
  MainFont = nullptr;
  gFontBytes = 0;
}

bool StartG(Integer /*Mode*/, String& error) {
  Integer c = kit::InitGraphics(static_cast<Integer>(vxquery::GetCard()));
  // Only a negative result is retried, this time with the card SeekCard finds. A positive one goes
  // straight to the error below.
  if (c < 0) {
    kit::StopGraphics();
    c = kit::InitGraphics(static_cast<Integer>(vxquery::SeekCard()));
  }
  if (c != 0) {
    kit::StopGraphics();
    error = "ERROR: InitGraphics (" + vxconst::Stri(c) + ")";
    return false;
  }
  kit::QueryError();
  kit::SetDisplay(256);
  kit::ScreenRect(ScreenR);
  kit::EraseRect(ScreenR);
  kit::NullRect(NilRect);
  kit::GetPort(ScreenP);

  if (!LoadFonts()) {
    // StopGraphics is enough here: LoadFonts has already freed its buffer, and the cache and
    // bitmaps do not exist yet. Later failures go through StopG.
    kit::StopGraphics();
    error = "ERROR: the font file MAINFONT.DAT is missing or damaged";
    return false;
  }
  kit::MaskEvent(255);
  kit::EventQueue(1);

  InitImageCache();

  ScreenB = kit::CreateBitmap(1, 640, 480);
  if (ScreenB) ClearB();
  ScreenS = kit::CreateBitmap(1, 640, 480);
  if (!ScreenB || !ScreenS) {
    StopG();
    error = "ERROR: not enough memory for the screen bitmaps";
    return false;
  }

  kit::SetFont(MainFont, gFontBytes);
  kit::SetPort(ScreenP);
  StartMouse();
  ShadowAll = true;
  return true;
}

void StopG() {
  kit::StopMouse();
  kit::StopEvent();
  kit::SetDisplay(0);
  UnLoadFonts();
  // Either bitmap may be null when StartG calls this after a failed allocation. Clearing both
  // pointers afterwards keeps a second StopG from destroying them twice.
  if (ScreenB) kit::DestroyBitmap(ScreenB);
  if (ScreenS) kit::DestroyBitmap(ScreenS);
  ScreenB = nullptr;
  ScreenS = nullptr;
  kit::StopGraphics();
  ScreenP = nullptr;
  DoneImageCache();
}

void MakeHalfBrights(kit::PalType& P) {
  for (int j = 0; j < 128; ++j) {
    // Entry 128 + j is taken from entry j, so a level of 61440 in colour 31 becomes 30720 in
    // colour 159. Whatever stood in the upper half is lost.
    P[128 + j].palRed = static_cast<Word>(P[j].palRed >> 1);
    P[128 + j].palGreen = static_cast<Word>(P[j].palGreen >> 1);
    P[128 + j].palBlue = static_cast<Word>(P[j].palBlue >> 1);
  }
}

void WriteHalfBrights() {
  kit::PalType P;
  kit::ReadPalette(0, 0, 255, P);
  MakeHalfBrights(P);
  // Only the upper half is written. After a change to colours 0 to 127 this has to run again, or
  // shadows keep the old tints.
  kit::WritePalette(0, 128, 255, &P[128]);
}

void InitGrayScale() {
  kit::grafPort* saved = kit::GetPort();
  kit::SetPort(ScreenP);
  kit::PalType P;
  kit::ReadPalette(0, 0, 255, P);
  for (int c = 16; c <= 31; ++c) {
    // The ramp rises by 4096 a step: colour 16 is 0, colour 24 is 32768 and colour 31 is 61440,
    // which still fits a Word.
    const auto v = static_cast<Word>((c - 16) * 4096);
    P[c] = {v, v, v};
  }
  // The dim copies are made after the greys are set, so that colours 144 to 159 follow the new
  // ramp.
  MakeHalfBrights(P);
  kit::WritePalette(0, 0, 255, P);
  kit::SetPort(saved);
}

void NormalCursor() {
  kit::CursorStyle(0);
  kit::CursorColor(1, 2);
}

void WaitCursor() {
  kit::CursorStyle(7);
  kit::CursorColor(24, 15);
}

void StartMouse() {
  GraphicsInput = vxquery::GetMouse();
  kit::QueryMouse();
  kit::InitMouse(static_cast<Integer>(GraphicsInput));
  kit::TrackCursor(1);
  kit::LimitMouse(0, 0, 638, 478);
  kit::ScaleMouse(1, 1);
  NormalCursor();
}

}  // namespace vxbutton
