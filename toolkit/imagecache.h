// The image cache and the screen files.
//
// Small pictures (button and list icons, pictures placed by scripts) are
// held in memory as PCX file bytes and shared by the name they were asked
// for: the first GetImage of a name loads it, later ones add a user, and
// the memory goes when FreeImage has been called as often. Full-screen
// pictures are never held: they are drawn from their files, and modal
// windows save the whole screen to a temporary PCX file and read it back.
#pragma once

#include <array>
#include <string_view>

#include "common/types.h"
#include "platform/kit.h"

namespace vxbutton {

constexpr int kImageSlots = 100;            // slots 1..100; slot 0 is never used
constexpr int kImageTableFull = 10000;      // lookup result when no slot is free
constexpr Longint kMaxCachedImage = 65528;  // one allocation

struct ImageType {
  void* Image = nullptr;  // the picture's file bytes without the trailing palette; nil = free
  Word Size = 0;          // bytes held
  Integer Count = 0;      // users
  Str30 Name;             // the name it was asked for, cut to 30 characters
};
using ImageListT = std::array<ImageType, kImageSlots + 1>;

// The table, allocated by InitImageCache and freed by DoneImageCache;
// nullptr outside graphics mode.
extern ImageListT* Images;

// The palette of the last full-screen picture loaded with a palette.
extern platform::kit::PalType PalHold;

// Graphics start and stop call these: a zeroed table, and its release
// (with every picture still held).
void InitImageCache();
void DoneImageCache();

// The file for a picture name: the name itself when such a file exists,
// else PIC\ + name, else DEF\ + name, else the name unchanged.
String QualifyPicName(std::string_view S);

// Slot lookups over 1..100: the first slot with this name (case-sensitive)
// or this pointer; else minus the first free slot; else kImageTableFull.
Integer GetImageNumber(const Str30& fn);
Integer GetImagePtrNumber(const void* Ptr);

// The shared picture for a name (nullptr when it cannot be found or
// loaded; a full table is written to the error log).
void* GetImage(std::string_view fn);
// Lets go of one use; the memory goes with the last. Pointers not in the
// table are ignored.
void FreeImage(void* Ptr);
// Draws a cached picture with its top-left corner at (X, Y) in the current
// port, cut at the screen's right and bottom edge. Nothing for nullptr or a
// pointer not in the table.
void DisplayImage(Integer X, Integer Y, const void* Image);

// ---- Screen files ----------------------------------------------------------

// Writes the current port's whole screen with the hardware palette.
void SaveScrn(std::string_view fn);
// Draws fn into ScreenS, keeps its palette in PalHold, then DisplayScreenS;
// only a file the last SaveScrn of that name wrote whole, else the screen
// stays as it is.
void LoadScrn(std::string_view fn);
// Copies ScreenS onto the screen and makes the screen current; palette
// entries 32..127 (DisplayScreenS) or 0..127 (DisplayScreenSFP) from PalHold.
void DisplayScreenS();
void DisplayScreenSFP();
// Draws fn into the current port after writing its palette entries 0..127;
// PalHold takes the palette.
void LoadScrnFullPal(std::string_view fn);
// Draws fn into the current port; the palette stays.
void LoadScrnNoPal(std::string_view fn);
// When FN exists: writes its palette entries 32..127 and draws it with its
// top-left corner at (x, y), cut at the screen's edges.
void LoadPCX(Integer x, Integer y, std::string_view FN);
// When FN exists, its palette into P (all 256 entries); else P stays.
void GetPCXPal(platform::kit::PalType& P, std::string_view FN);

}  // namespace vxbutton
