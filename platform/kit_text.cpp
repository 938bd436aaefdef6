// The font and the text operations: 8-pixel glyphs in 10-pixel cells
// (11 in bold), faces bold, italic, underline and greyed.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/font_format.h"
#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace platform::kit {

using detail::Current;

namespace {

// Points into the buffer given to SetFont, not to a copy: that buffer must stay alive and
// unchanged while the font is in use.
const Byte* g_glyphs = nullptr;  // kGlyphCount * kGlyphHeight rows

int Advance(const penState& st) {
  return kCharAdvance + ((st.txFace & cfBOLD) ? 1 : 0) + st.txExtra;
}

// Rounds towards minus infinity, where plain division would round towards zero. With b = 4, -1
// gives -1 and -5 gives -2, so italic rows below the base line lean left instead of standing
// upright.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Pixels outside the port or the clip rectangle are dropped one by one, so callers may pass any
// position. The clip edges are inclusive: x == Xmax is still drawn.
void PutPixel(grafPort* p, int x, int y, Integer color) {
  const penState& st = p->state;
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
  if (st.clipOn && (x < st.clipRect.Xmin || x > st.clipRect.Xmax || y < st.clipRect.Ymin ||
                    y > st.clipRect.Ymax)) {
    return;
  }
  p->pixels[static_cast<std::size_t>(y) * p->rowBytes + x] = static_cast<Byte>(color);
}

// Draws one character cell whose top-left corner is (x, top).
void DrawCell(grafPort* p, int x, int top, Byte ch) {
  const penState& st = p->state;
  const int adv = Advance(st);
  // The background fills the whole advance, txExtra included, and is painted even when no font is
  // set.
  if (st.rasterOp != zTRANSz) {
    for (int y = 0; y < kFontHeight; ++y) {
      for (int i = 0; i < adv; ++i) PutPixel(p, x + i, top + y, st.bkColor);
    }
  }
  if (!g_glyphs) return;
  const Byte* rows = g_glyphs + static_cast<std::size_t>(ch) * fontfile::kGlyphHeight;
  const bool bold = st.txFace & cfBOLD, italic = st.txFace & cfITALIC;
  const bool greyed = st.txFace & cfGREYED;
  for (int y = 0; y < kFontHeight; ++y) {
    // Italic leans the rows above the base line to the right.
    const int shift = italic ? FloorDiv(kFontAscent - y, 4) : 0;
    // Bold ORs the glyph with itself moved one pixel right: 9 columns.
    unsigned bits = static_cast<unsigned>(rows[y]) << 1;
    if (bold) bits |= rows[y];
    // Bit 8 is the leftmost column. A row byte of 0x80 becomes 0x100 and lights column 0; in bold,
    // 0x80 is added and lights column 1.
    for (int i = 0; i < 9; ++i) {
      const bool on = bits & (0x100u >> i);
      if (!on) continue;
      const int px = x + i + shift, py = top + y;
      // The checkerboard follows port coordinates, not cell ones, so the pattern runs on unbroken
      // from one character to the next.
      if (greyed && ((px + py) & 1)) continue;
      PutPixel(p, px, py, st.pnColor);
    }
  }
  if (st.txFace & cfUNDERLINE) {
    const int uy = top + kFontAscent + 1;
    // The underline leaves out txExtra, so extra spacing shows as gaps in the line. It is not
    // shifted by italic.
    for (int i = 0; i < adv - st.txExtra; ++i) {
      if (greyed && ((x + i + uy) & 1)) continue;
      PutPixel(p, x + i, uy, st.pnColor);
    }
  }
}

// Turns the pen's Y into the top row of the cell. Mode 3 puts the last row on the pen, since top +
// kFontHeight - 1 is Y; the default puts the base line there.
int CellTop(const penState& st) {
  switch (st.txAlignY) {
    case 1:
      return st.pnLoc.Y;
    case 2:
      return st.pnLoc.Y - kFontHeight / 2;
    case 3:
      return st.pnLoc.Y - kFontHeight + 1;
    default:
      return st.pnLoc.Y - kFontAscent;
  }
}

void DrawText(std::string_view s) {
  grafPort* p = Current();
  penState& st = p->state;
  const int width = static_cast<int>(s.size()) * Advance(st);
  int x = st.pnLoc.X;
  if (st.txAlignX == 1) x -= width / 2;
  if (st.txAlignX == 2) x -= width;
  const int top = CellTop(st);
  for (char c : s) {
    DrawCell(p, x, top, static_cast<Byte>(c));
    x += Advance(st);
  }
  // Whatever the alignment, the pen moves right by the full width, the same amount StringWidth
  // returns.
  st.pnLoc.X = static_cast<Integer>(st.pnLoc.X + width);
}

}  // namespace

// The old font is dropped first, so a refused buffer leaves no font at all. The size test comes
// before any byte is read.
bool SetFont(const void* buffer, Longint size) {
  g_glyphs = nullptr;
  if (!buffer || size < fontfile::kFileSize) return false;
  const Byte* b = static_cast<const Byte*>(buffer);
  if (std::memcmp(b, fontfile::kMagic, 4) != 0) return false;
  if (b[4] != fontfile::kGlyphWidth || b[5] != fontfile::kGlyphHeight ||
      b[6] != fontfile::kAscent || GetLE16(b + 8) != fontfile::kGlyphCount) {
    return false;
  }
  const Byte* glyphs = b + fontfile::kHeaderSize;
  // The stored checksum covers the glyph rows only, not the header.
  if (GetLE16(b + 10) !=
      fontfile::FontChecksum(glyphs, fontfile::kGlyphCount * fontfile::kGlyphHeight)) {
    return false;
  }
  g_glyphs = glyphs;
  return true;
}

// Returns the number of bytes read, which is less than size for a short file; a longer file is cut
// at size. A negative size reads nothing.
Longint FileLoadHost(const std::string& hostPath, void* buffer, Longint size) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return -2;  // DOS "file not found"
  in.read(static_cast<char*>(buffer), std::max<Longint>(size, 0));
  return static_cast<Longint>(in.gcount());
}

bool FontLoaded() {
  return g_glyphs != nullptr;
}

void DrawString(std::string_view s) {
  DrawText(s);
}
void DrawChar(char c) {
  DrawText(std::string_view(&c, 1));
}

Integer StringWidth(std::string_view s) {
  return static_cast<Integer>(static_cast<int>(s.size()) * Advance(Current()->state));
}

void TextFace(Integer face) {
  Current()->state.txFace = face;
}
void TextAlign(Integer horizontal, Integer vertical) {
  Current()->state.txAlignX = horizontal;
  Current()->state.txAlignY = vertical;
}
void TextExtra(Integer extra) {
  Current()->state.txExtra = extra;
}

namespace detail {
void ResetFont() {
  g_glyphs = nullptr;
}
}  // namespace detail

}  // namespace platform::kit
