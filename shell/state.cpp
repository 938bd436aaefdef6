// The shell's shared state and the list entries' byte form.
#include <algorithm>

#include "shell/shell.h"

namespace shell {

// Packed records of kDefTitleSize bytes: entry i, counted from 1, starts at (i - 1) *
// kDefTitleSize.
std::vector<Byte> Defs;
Word NDefs = 0;
Longint TopDef = 1, CurrentDef = 1;
std::array<Byte, 11> DefType{};
std::array<Byte, 11> DefCol{};
std::array<void*, 5> Icons{};

const kit::rect DefTitleR{42, 134, 530, 401};
kit::rect SliderR{565, 195, 600, 335};
Longint SliderP = 0, LastSliderP = 10000;
Boolean SliderA = false;
vxclip::ClipType SliderBack, Slider;

std::array<vxbutton::ButtonType*, 9> B{};
std::array<Boolean, 9> BActive{};
Longint LastClick = 0;
Integer MouseX = 0, MouseY = 0, MouseB = 0;
Boolean QUITVX = false;

std::string VXDIR;
kit::PalType MainP;

// Record layout: length byte and title from byte 0, length byte and file name from 46, flags as
// four bytes from 56. EncodeDefTitle must keep the same offsets.
void DecodeDefTitle(const Byte* p, DefTitle& d) {
  GetShort(p, d.Title);
  GetShort(p + 46, d.FileName);
  d.Flags = GetLE32(p + 56);
}

void EncodeDefTitle(const DefTitle& d, Byte* p) {
  std::fill(p, p + kDefTitleSize, Byte{0});
  // Only the characters in use: the bytes past the length stay 0.
  p[0] = static_cast<Byte>(d.Title.length());
  std::copy_n(d.Title.view().data(), d.Title.length(), p + 1);
  p[46] = static_cast<Byte>(d.FileName.length());
  std::copy_n(d.FileName.view().data(), d.FileName.length(), p + 47);
  PutLE32(p + 56, d.Flags);
}

DefTitle GetDef(Longint i) {
  DefTitle d;
  // The whole record must lie inside Defs; with any other index the caller gets a default
  // DefTitle.
  if (i >= 1 && i <= MaxDefs && Defs.size() >= static_cast<std::size_t>(i) * kDefTitleSize) {
    DecodeDefTitle(Defs.data() + (i - 1) * kDefTitleSize, d);
  }
  return d;
}

void PutDef(Longint i, const DefTitle& d) {
  if (i < 1 || i > MaxDefs || Defs.size() < static_cast<std::size_t>(i) * kDefTitleSize) return;
  EncodeDefTitle(d, Defs.data() + (i - 1) * kDefTitleSize);
}

bool SelectedDef(DefTitle& d) {
  // On an empty list ClampPosition leaves CurrentDef at 1, so NDefs = 0 fails here and d stays
  // untouched.
  if (CurrentDef < 1 || CurrentDef > NDefs) return false;
  d = GetDef(CurrentDef);
  return true;
}

void ClampPosition() {
  if (NDefs == 0) {
    TopDef = 1;
    CurrentDef = 1;
    return;
  }
  const Longint n = NDefs;
  CurrentDef = std::clamp<Longint>(CurrentDef, 1, n);
  // Keeps the current entry among the ten that start at TopDef. With 25 entries TopDef is at most
  // 16; CurrentDef 20 under TopDef 5 moves TopDef to 11.
  TopDef = std::clamp<Longint>(TopDef, 1, std::max<Longint>(1, n - 9));
  if (CurrentDef < TopDef) TopDef = CurrentDef;
  if (CurrentDef > TopDef + 9) TopDef = CurrentDef - 9;
}

}  // namespace shell
