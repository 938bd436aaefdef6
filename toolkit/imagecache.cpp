#include "toolkit/imagecache.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "images/pcxlab.h"
#include "platform/dos.h"
#include "toolkit/graphics.h"

namespace vxbutton {

namespace dos = platform::dos;
namespace kit = platform::kit;

ImageListT* Images = nullptr;
kit::PalType PalHold{};

namespace {

// A plain file (not a directory) of that name exists.
bool FileThere(std::string_view name) {
  if (name.empty()) return false;
  Byte attr = 0;
  return dos::GetAttributes(name, attr) == dos::kOk && (attr & dos::kDirectory) == 0;
}

void ClearSlot(ImageType& s) {
  std::free(s.Image);
  s = ImageType{};
}

}  // namespace

void InitImageCache() {
  DoneImageCache();
  Images = new ImageListT{};
}

void DoneImageCache() {
  if (Images == nullptr) return;
  for (ImageType& s : *Images) ClearSlot(s);
  delete Images;
  Images = nullptr;
}

String QualifyPicName(std::string_view S) {
  const String name(S);
  if (FileThere(name)) return name;
  for (const char* dir : {"PIC\\", "DEF\\"}) {
    const String p = dir + name;
    if (FileThere(p)) return p;
  }
  return name;
}

Integer GetImageNumber(const Str30& fn) {
  if (Images == nullptr) return kImageTableFull;
  Integer firstFree = 0;
  for (Integer i = 1; i <= kImageSlots; ++i) {
    const ImageType& s = (*Images)[i];
    if (s.Image != nullptr && s.Name == fn) return i;
    if (s.Image == nullptr && firstFree == 0) firstFree = i;
  }
  return firstFree != 0 ? static_cast<Integer>(-firstFree) : kImageTableFull;
}

Integer GetImagePtrNumber(const void* Ptr) {
  if (Images == nullptr) return kImageTableFull;
  Integer firstFree = 0;
  for (Integer i = 1; i <= kImageSlots; ++i) {
    const ImageType& s = (*Images)[i];
    if (s.Image != nullptr && s.Image == Ptr) return i;
    if (s.Image == nullptr && firstFree == 0) firstFree = i;
  }
  return firstFree != 0 ? static_cast<Integer>(-firstFree) : kImageTableFull;
}

void* GetImage(std::string_view fn) {
  if (Images == nullptr) return nullptr;  // outside graphics mode
  const Str30 key(fn);
  const String F = QualifyPicName(key);
  if (!FileThere(F)) return nullptr;
  const Integer I = GetImageNumber(key);
  if (I > kImageSlots) {
    vxconst::ErrorLog("Image Buffer Overflow - Tried To Load \"" + F + "\"");
    return nullptr;
  }
  if (I >= 1) {
    ImageType& s = (*Images)[I];
    ++s.Count;
    return s.Image;
  }
  std::vector<Byte> file;
  if (dos::ReadFile(F, file) != dos::kOk) return nullptr;
  // The 256-colour palette at the end is not kept: the picture is drawn
  // with the palette already set. A file without one is kept whole, so no
  // picture data is cut off.
  std::size_t size = file.size();
  if (size > std::size_t{pcxlab::kPalBytes} &&
      file[size - pcxlab::kPalBytes - 1] == pcxlab::kPalMarker)
    size -= pcxlab::kPalBytes;
  if (size < std::size_t{pcxlab::kHeadSize} || size > std::size_t{kMaxCachedImage}) {
    vxconst::ErrorLog("Image Not Loadable - Tried To Load \"" + F + "\"");
    return nullptr;
  }
  void* mem = std::malloc(size);
  if (mem == nullptr) return nullptr;
  std::memcpy(mem, file.data(), size);
  ImageType& s = (*Images)[-I];
  s.Image = mem;
  s.Size = static_cast<Word>(size);
  s.Count = 1;
  s.Name = key;
  return mem;
}

void FreeImage(void* Ptr) {
  if (Ptr == nullptr) return;
  const Integer I = GetImagePtrNumber(Ptr);
  if (I < 1 || I > kImageSlots) return;
  ImageType& s = (*Images)[I];
  if (s.Count-- <= 1) ClearSlot(s);
}

void DisplayImage(Integer X, Integer Y, const void* Image) {
  if (Image == nullptr) return;
  const Integer I = GetImagePtrNumber(Image);
  if (I < 1 || I > kImageSlots) return;
  kit::rect dest{X, Y, 639, 479};
  kit::rect screen;
  kit::ScreenRect(screen);
  kit::ProtectRect(dest);
  pcxlab::GetPCX(Image, (*Images)[I].Size, &screen, &dest);
  kit::rect nil;
  kit::NullRect(nil);
  kit::ProtectRect(nil);
}

}  // namespace vxbutton

// ---- Screen files ------------------------------------------------------------

namespace vxbutton {

namespace {

// The screen files this program wrote whole, by name in capitals. A screen
// file it could not write (a read-only leftover, a full disk) may still hold
// an older screen, which must never be shown in place of this one: that
// screen is kept here instead, pixels and palette.
struct HeldScreen {
  std::vector<Byte> pixels;
  kit::PalType pal;
};
std::set<std::string>& WrittenScreens() {
  static std::set<std::string> names;
  return names;
}
std::map<std::string, HeldScreen>& HeldScreens() {
  static std::map<std::string, HeldScreen> held;
  return held;
}

std::string ScreenKey(std::string_view fn) {
  std::string k(pcxlab::PcxFileName(fn));
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

std::size_t PortBytes(const kit::grafPort* p) {
  return static_cast<std::size_t>(p->rowBytes) * static_cast<std::size_t>(p->height);
}

}  // namespace

void SaveScrn(std::string_view fn) {
  kit::HideCursor();
  kit::PalType pal;
  kit::ReadPalette(0, 0, 255, pal);
  kit::rect whole;
  kit::ScreenRect(whole);
  const std::string key = ScreenKey(fn);
  HeldScreens().erase(key);
  if (pcxlab::WritePCX(fn, &whole, pal) != 0) {
    WrittenScreens().insert(key);
  } else {
    WrittenScreens().erase(key);
    kit::grafPort* port = kit::GetPort();
    if (port != nullptr && port->pixels != nullptr) {
      HeldScreen& h = HeldScreens()[key];
      h.pixels.assign(port->pixels, port->pixels + PortBytes(port));
      std::copy(std::begin(pal), std::end(pal), std::begin(h.pal));
    }
  }
  kit::ShowCursor();
}

namespace {

void ShowScreenS(int firstEntry) {
  const kit::rect whole{0, 0, 639, 479};
  kit::HideCursor();
  kit::CopyBlit(ScreenS, ScreenP, whole, whole);
  kit::ShowCursor();
  kit::SetPort(ScreenP);
  kit::WritePalette(0, static_cast<Integer>(firstEntry), 127, &PalHold[firstEntry]);
  WriteHalfBrights();
}

// The palette of a picture file over the current hardware palette: a file
// without 256 colours changes only entries 0..15. The file is read once for
// its palette and for its drawing.
bool ReadFilePalette(const pcxlab::PcxFile& file, kit::PalType& pal) {
  kit::ReadPalette(0, 0, 255, pal);
  pcxlab::pcxHead h;
  return file.Info(h, pal) != 0;
}

}  // namespace

void DisplayScreenS() {
  ShowScreenS(32);
}
void DisplayScreenSFP() {
  ShowScreenS(0);
}

void LoadScrn(std::string_view fn) {
  kit::PalType pal;
  pcxlab::PcxFile file;
  if (ScreenS == nullptr) return;
  const std::string key = ScreenKey(fn);
  if (auto held = HeldScreens().find(key); held != HeldScreens().end()) {
    if (held->second.pixels.size() == PortBytes(ScreenS)) {
      std::copy(held->second.pixels.begin(), held->second.pixels.end(), ScreenS->pixels);
      std::copy(std::begin(held->second.pal), std::end(held->second.pal), std::begin(PalHold));
      HeldScreens().erase(held);
      DisplayScreenS();
    }
    return;
  }
  // A screen file that cannot be read, or was not written whole by this
  // program, leaves the screen as it is.
  if (!WrittenScreens().count(key)) return;
  file.Load(fn);
  if (!ReadFilePalette(file, pal)) return;
  kit::SetPort(ScreenS);
  file.Draw(nullptr, nullptr);
  std::copy(std::begin(pal), std::end(pal), std::begin(PalHold));
  DisplayScreenS();
}

void LoadScrnFullPal(std::string_view fn) {
  kit::PalType pal;
  pcxlab::PcxFile file;
  kit::HideCursor();
  file.Load(fn);
  const bool info = ReadFilePalette(file, pal);
  if (info) {
    kit::WritePalette(0, 0, 127, pal);
    WriteHalfBrights();
  }
  file.Draw(nullptr, nullptr);
  kit::ShowCursor();
  if (info) std::copy(std::begin(pal), std::end(pal), std::begin(PalHold));
}

void LoadScrnNoPal(std::string_view fn) {
  kit::HideCursor();
  pcxlab::ReadPCX(fn, nullptr, nullptr);
  kit::ShowCursor();
}

void LoadPCX(Integer x, Integer y, std::string_view FN) {
  if (!FileThere(FN)) return;
  kit::PalType pal;
  pcxlab::PcxFile file;
  kit::HideCursor();
  file.Load(FN);
  if (ReadFilePalette(file, pal)) {
    kit::WritePalette(0, 32, 127, &pal[32]);
    WriteHalfBrights();
  }
  const kit::rect dest{x, y, 639, 479};
  file.Draw(nullptr, &dest);
  kit::ShowCursor();
}

void GetPCXPal(kit::PalType& P, std::string_view FN) {
  if (!FileThere(FN)) return;
  pcxlab::pcxHead h;
  pcxlab::ReadPCXInfo(FN, h, P);
}

}  // namespace vxbutton
