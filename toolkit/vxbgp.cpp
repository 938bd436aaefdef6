#include "toolkit/vxbgp.h"

#include <algorithm>
#include <vector>

#include "images/pcxlab.h"
#include "platform/dos.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"

namespace vxbgp {

namespace dos = platform::dos;
namespace kit = platform::kit;

namespace {

bool FileThere(std::string_view name) {
  Byte attr = 0;
  return !name.empty() && dos::GetAttributes(name, attr) == dos::kOk &&
         (attr & dos::kDirectory) == 0;
}

// Writes one decoded block at its rectangle's top-left corner in the
// current port.
void DrawBlock(const RL4Block& b) {
  std::vector<Byte> image(kit::kImageHeaderSize + b.pixels.size());
  kit::imageHeader ih;
  ih.imWidth = b.head.imWidth;
  ih.imHeight = b.head.imHeight;
  ih.imRowBytes = b.head.imRowBytes;
  ih.imBits = 8;
  ih.imPlanes = 1;
  kit::PutImageHeader(image.data(), ih);
  std::copy(b.pixels.begin(), b.pixels.end(), image.begin() + kit::kImageHeaderSize);
  const kit::rect at{b.target.Xmin, b.target.Ymin, static_cast<Integer>(b.target.Xmax - 1),
                     static_cast<Integer>(b.target.Ymax - 1)};
  kit::WriteImage(at, image.data());
}

}  // namespace

void ConvertPal(PalType& P, Word ColourOffSet, Boolean HalfBrightColours) {
  PalType V;
  kit::ReadPalette(0, 0, 255, V);
  for (int c = 0; c < 16; ++c) {
    const int at = ColourOffSet + c;
    if (at < 256) V[at] = P[c];
    if (HalfBrightColours && at + 128 < 256) {
      V[at + 128] = {static_cast<Word>(P[c].palRed >> 1), static_cast<Word>(P[c].palGreen >> 1),
                     static_cast<Word>(P[c].palBlue >> 1)};
    }
  }
  std::copy(std::begin(V), std::end(V), std::begin(P));
}

void TileRect(const rect& DR) {
  const int W = DR.Xmax, H = DR.Ymax;
  kit::grafPort* port = kit::GetPort();
  if (W <= 0 || H <= 0 || port == nullptr) return;
  const kit::rect tile{0, 0, static_cast<Integer>(W - 1), static_cast<Integer>(H - 1)};
  for (int y = 0; y <= port->height / H; ++y) {
    for (int x = 0; x <= port->width / W; ++x) {
      if (x == 0 && y == 0) continue;  // the tile itself
      const kit::rect to{static_cast<Integer>(x * W), static_cast<Integer>(y * H),
                         static_cast<Integer>(x * W + W - 1), static_cast<Integer>(y * H + H - 1)};
      kit::CopyBlit(port, port, tile, to);
    }
  }
}

bool LoadRL4(std::string_view FN, Word ColourOffSet, Boolean HalfBrightColours) {
  std::vector<Byte> file;
  if (vxbutton::ScreenB == nullptr || dos::ReadFile(FN, file) != dos::kOk) return false;
  RL4Picture pic;
  const bool sound = ParseRL4(file.data(), file.size(), ColourOffSet, pic);

  kit::grafPort* saved = kit::GetPort();
  kit::HideCursor();
  PalType pal{};
  if (pic.hasPalette) {
    for (int c = 0; c < 16; ++c) {
      pal[c] = {pic.palette[3 * c], pic.palette[3 * c + 1], pic.palette[3 * c + 2]};
    }
    ConvertPal(pal, ColourOffSet, HalfBrightColours);
  }
  // A damaged file shows what it has over the plain background rather than
  // over whatever the last background left.
  if (!sound) vxbutton::ClearB();
  kit::SetPort(vxbutton::ScreenB);
  for (const RL4Block& b : pic.blocks) DrawBlock(b);
  if (pic.kind == kKindTile && !pic.blocks.empty()) {
    const RL4Rect& t = pic.blocks.front().target;
    TileRect(rect{t.Xmin, t.Ymin, t.Xmax, t.Ymax});
  }
  kit::SetPort(vxbutton::ScreenP);
  if (pic.hasPalette) kit::WritePalette(0, 0, 255, pal);
  kit::SetPort(saved);
  kit::ShowCursor();
  return sound;
}

bool LoadPCXTile(std::string_view FN, Word ColourOffSet, Boolean HalfbrightColours) {
  pcxlab::pcxHead h;
  PalType pal{};
  if (vxbutton::ScreenB == nullptr || !pcxlab::ReadPCXInfo(FN, h, pal)) return false;
  ConvertPal(pal, ColourOffSet, HalfbrightColours);
  const int w = pcxlab::PcxWidth(h), ht = pcxlab::PcxHeight(h);
  if (w <= 0 || ht <= 0) return false;

  kit::SetPort(vxbutton::ScreenB);
  kit::grafPort* port = kit::GetPort();
  const kit::rect dest{0, 0, static_cast<Integer>(std::min(w, int{port->width}) - 1),
                       static_cast<Integer>(std::min(ht, int{port->height}) - 1)};
  if (!pcxlab::ReadPCX(FN, nullptr, &dest)) {
    kit::SetPort(vxbutton::ScreenP);
    return false;
  }
  // The tile's own colours move to the background's entries; values of 16
  // and more already name palette entries and stay.
  for (int y = 0; y <= dest.Ymax; ++y) {
    Byte* row = port->pixels + static_cast<std::ptrdiff_t>(y) * port->rowBytes;
    for (int x = 0; x <= dest.Xmax; ++x)
      if (row[x] < 16) row[x] = static_cast<Byte>(row[x] + ColourOffSet);
  }
  // The window's own last coordinates are the period: a tile repeats one
  // pixel short of its width and height, so its last column and row are
  // covered by the next copy's first ones.
  TileRect(dest);
  kit::SetPort(vxbutton::ScreenP);
  kit::WritePalette(0, 0, 255, pal);
  return true;
}

void LoadBGP(std::string_view FN) {
  String path = "BGP\\";
  for (char c : FN) path += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (FN.empty() || !FileThere(path)) {
    vxbutton::ClearB();
    return;
  }
  const char last = path.at(path.length());
  if (last == 'P' || last == 'T') {
    LoadRL4(path, kBackgroundOffset, true);
  } else if (!LoadPCXTile(path, kBackgroundOffset, true)) {
    vxbutton::ClearB();
  }
}

}  // namespace vxbgp
