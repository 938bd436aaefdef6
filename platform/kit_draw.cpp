// Ports, palette, pen state and the drawing primitives of the kit.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/kit.h"
#include "platform/kit_internal.h"
#include "platform/palette.h"

namespace platform::kit {
namespace detail {

// Built on the first call, so it is ready even for code that runs during static initialisation.
State& S() {
  static State state;
  return state;
}

penState DefaultPenState() {
  return penState{};
}

// port.pixels points into storage, so storage must not be resized afterwards. The Bitmap lives on
// the heap, which keeps its port's address fixed while the owning pointer is moved. Rows have no
// padding: rowBytes equals the width.
static std::unique_ptr<Bitmap> MakeBitmap(int w, int h, bool screen) {
  auto b = std::make_unique<Bitmap>();
  b->storage.assign(static_cast<std::size_t>(w) * h, 0);
  b->port.pixels = b->storage.data();
  b->port.width = static_cast<Integer>(w);
  b->port.height = static_cast<Integer>(h);
  b->port.rowBytes = static_cast<Integer>(w);
  b->port.isScreen = screen;
  b->port.state = DefaultPenState();
  return b;
}

static void LoadStartupPalette(palData* pal) {
  for (int i = 0; i < 256; ++i) {
    const auto& c = palette::kStartupPalette[i];
    pal[i] = {c.r, c.g, c.b};
  }
}

// Creates the screen on first use, and in that step also makes it the current port and loads the
// startup palette. Later calls leave both alone.
grafPort* Screen() {
  State& s = S();
  if (!s.screen) {
    s.screen = MakeBitmap(kScreenW, kScreenH, true);
    s.current = &s.screen->port;
    LoadStartupPalette(s.palette);
  }
  return &s.screen->port;
}

grafPort* Current() {
  // Must come first: until the screen has been created, S().current has not been set.
  Screen();
  return S().current;
}

// Frees the bitmaps and the screen, so port pointers handed out earlier become invalid,
// S().current among them. The closing call of Screen builds a blank screen and points current at
// it.
void ResetDrawing() {
  State& s = S();
  s.bitmaps.clear();
  s.screen.reset();
  s.open = false;
  s.displayOn = false;
  s.lastError = 0;
  s.cursor = CursorState{};
  Screen();
}

// Resizes rgb to three bytes per pixel, rows from top to bottom. The port's clip plays no part,
// and the high byte of each palette component is what goes out.
void RenderRgb(std::vector<Byte>& rgb) {
  const grafPort* p = Screen();
  const palData* pal = S().palette;
  rgb.resize(static_cast<std::size_t>(kScreenW) * kScreenH * 3);
  Byte* out = rgb.data();
  for (int y = 0; y < kScreenH; ++y) {
    const Byte* row = p->pixels + static_cast<std::size_t>(y) * p->rowBytes;
    for (int x = 0; x < kScreenW; ++x) {
      const palData& c = pal[row[x]];
      *out++ = static_cast<Byte>(c.palRed >> 8);
      *out++ = static_cast<Byte>(c.palGreen >> 8);
      *out++ = static_cast<Byte>(c.palBlue >> 8);
    }
  }
}

}  // namespace detail

using detail::Current;
using detail::S;

namespace {

bool IsNull(const rect& r) {
  return r.Xmin == 0 && r.Ymin == 0 && r.Xmax == 0 && r.Ymax == 0;
}

// The drawable area of a port: its bitmap, narrowed by its clip. Inclusive.
struct Box {
  // An empty area shows as x1 > x2 or y1 > y2, and Contains is then false for every point.
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The clip can narrow the bitmap's area but never widen it. Plot and Fill rely on that, since they
// write to memory with no other bounds check.
Box ClipBox(const grafPort* p) {
  Box b{0, 0, p->width - 1, p->height - 1};
  if (p->state.clipOn) {
    const rect& c = p->state.clipRect;
    b.x1 = std::max<int>(b.x1, c.Xmin);
    b.y1 = std::max<int>(b.y1, c.Ymin);
    b.x2 = std::min<int>(b.x2, c.Xmax);
    b.y2 = std::min<int>(b.y2, c.Ymax);
  }
  return b;
}

void Plot(grafPort* p, const Box& clip, int x, int y, Integer color) {
  if (clip.Contains(x, y))
    p->pixels[static_cast<std::size_t>(y) * p->rowBytes + x] = static_cast<Byte>(color);
}

// Both corners are included, so x from 3 to 5 writes three bytes in each row.
void Fill(grafPort* p, int x1, int y1, int x2, int y2, Integer color) {
  const Box c = ClipBox(p);
  x1 = std::max(x1, c.x1);
  y1 = std::max(y1, c.y1);
  x2 = std::min(x2, c.x2);
  y2 = std::min(y2, c.y2);
  // Needed for reversed or wholly clipped rectangles: a negative width would become a huge memset
  // length.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    std::memset(p->pixels + static_cast<std::size_t>(y) * p->rowBytes + x1,
                static_cast<Byte>(color), static_cast<std::size_t>(x2 - x1 + 1));
  }
}

// Bresenham's line with both ends drawn. dy is kept negative, so err balances the two axes in one
// sum. From 0,0 to 3,1 it starts with err 2 and plots 0,0, then 1,0, then 2,1, then 3,1.
void DrawLine(grafPort* p, int x0, int y0, int x1, int y1, Integer color) {
  const Box clip = ClipBox(p);
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    // Clipping pixel by pixel leaves the line's path unchanged, though the steps outside the clip
    // are still walked.
    Plot(p, clip, x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    // Taken once so that both tests below see the same error; the first one changes err before the
    // second runs.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

// ---- Records ----------------------------------------------------------------

imageHeader GetImageHeader(const void* image) {
  // Reads the fields byte by byte in little-endian order, so the image needs no alignment and the
  // struct's own layout doesn't matter. PutImageHeader must keep the same offsets, 0 to 11.
  const Byte* b = static_cast<const Byte*>(image);
  imageHeader h;
  h.imWidth = GetLE16(b);
  h.imHeight = GetLE16(b + 2);
  h.imAlign = GetLE16(b + 4);
  h.imFlags = GetLE16(b + 6);
  h.imRowBytes = GetLE16(b + 8);
  h.imBits = b[10];
  h.imPlanes = b[11];
  return h;
}

void PutImageHeader(void* image, const imageHeader& h) {
  Byte* b = static_cast<Byte*>(image);
  PutLE16(b, h.imWidth);
  PutLE16(b + 2, h.imHeight);
  PutLE16(b + 4, h.imAlign);
  PutLE16(b + 6, h.imFlags);
  PutLE16(b + 8, h.imRowBytes);
  b[10] = h.imBits;
  b[11] = h.imPlanes;
}

// ---- Ports ------------------------------------------------------------------

void ScreenRect(rect& r) {
  r = {0, 0, detail::kScreenW, detail::kScreenH};
}

void GetPort(grafPort*& port) {
  port = Current();
}
grafPort* GetPort() {
  return Current();
}
void SetPort(grafPort* port) {
  // Creating the screen sets the current port. If that happened after the assignment below, it
  // would undo the caller's choice. A null port changes nothing.
  detail::Screen();
  if (port) S().current = port;
}
grafPort* ScreenPort() {
  return detail::Screen();
}

grafPort* CreateBitmap(Integer /*kind*/, Integer width, Integer height) {
  // Each side must be 1 to 4096, which limits a bitmap to 16 MB. A refusal leaves 257 for
  // QueryError.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
    S().lastError = 2 * 128 + 1;
    return nullptr;
  }
  detail::Screen();
  auto b = detail::MakeBitmap(width, height, false);
  grafPort* p = &b->port;
  // The list owns the bitmap. The returned pointer stays valid until DestroyBitmap or
  // ResetDrawing, as moving the owner doesn't move the port.
  S().bitmaps.push_back(std::move(b));
  return p;
}

// Looks the port up by address, so null, the screen port and ports not in the list are ignored.
void DestroyBitmap(grafPort* port) {
  auto& list = S().bitmaps;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (&(*it)->port == port) {
      // Done before the erase, or the current port would point to freed memory.
      if (S().current == port) S().current = detail::Screen();
      list.erase(it);
      return;
    }
  }
}

// Copies without scaling: the size comes from source, and target gives just its upper left corner.
// The target port's clip applies; the source port's clip does not, only its bitmap's edges.
void CopyBlit(grafPort* from, grafPort* to, const rect& source, const rect& target) {
  if (!from || !to) return;
  int sx1 = source.Xmin, sy1 = source.Ymin, sx2 = source.Xmax, sy2 = source.Ymax;
  int tx = target.Xmin, ty = target.Ymin;
  // Clip the source to its bitmap, moving the target along.
  if (sx1 < 0) tx -= sx1, sx1 = 0;
  if (sy1 < 0) ty -= sy1, sy1 = 0;
  sx2 = std::min(sx2, from->width - 1);
  sy2 = std::min(sy2, from->height - 1);
  const Box c = ClipBox(to);
  // Columns left of the clip are dropped from the source as well. With tx 15, sx1 0 and a clip
  // starting at 20, sx1 becomes 5 and tx 20.
  if (tx < c.x1) sx1 += c.x1 - tx, tx = c.x1;
  if (ty < c.y1) sy1 += c.y1 - ty, ty = c.y1;
  // Limits the right edge by the room left in the target: with sx1 5, tx 20 and a clip ending at
  // 29, sx2 is at most 14, so ten columns land on 20..29.
  sx2 = std::min(sx2, sx1 + (c.x2 - tx));
  sy2 = std::min(sy2, sy1 + (c.y2 - ty));
  if (sx1 > sx2 || sy1 > sy2) return;
  const std::size_t n = static_cast<std::size_t>(sx2 - sx1 + 1);
  // memmove: source and target may be the same bitmap.
  if (from == to && ty > sy1) {
    // When the copy moves down within one bitmap, going from the bottom up reads each row before
    // it is overwritten. memmove covers overlap within a single row only.
    for (int y = sy2; y >= sy1; --y) {
      std::memmove(to->pixels + static_cast<std::size_t>(ty + y - sy1) * to->rowBytes + tx,
                   from->pixels + static_cast<std::size_t>(y) * from->rowBytes + sx1, n);
    }
  } else {
    for (int y = sy1; y <= sy2; ++y) {
      std::memmove(to->pixels + static_cast<std::size_t>(ty + y - sy1) * to->rowBytes + tx,
                   from->pixels + static_cast<std::size_t>(y) * from->rowBytes + sx1, n);
    }
  }
}

// ---- Palette ------------------------------------------------------------------

void ReadPalette(Integer /*plt*/, Integer first, Integer last, palData* buf) {
  detail::Screen();
  const int a = std::max<int>(first, 0), b = std::min<int>(last, 255);
  // buf[0] stands for entry first even when first is out of range: with first = -2, entry 0 goes
  // to buf[2], and buf[0] and buf[1] stay untouched.
  for (int i = a; i <= b; ++i) buf[i - first] = S().palette[i];
}

// Changes the colour table and not the pixels, which hold indices, so what is already drawn takes
// the new colours at the next RenderRgb. Offsets into buf work as in ReadPalette.
void WritePalette(Integer /*plt*/, Integer first, Integer last, const palData* buf) {
  detail::Screen();
  const int a = std::max<int>(first, 0), b = std::min<int>(last, 255);
  for (int i = a; i <= b; ++i) S().palette[i] = buf[i - first];
}

// ---- Pen and primitives ----------------------------------------------------------

void PenColor(Integer color) {
  Current()->state.pnColor = color;
}
void BackColor(Integer color) {
  Current()->state.bkColor = color;
}
void MoveTo(Integer x, Integer y) {
  Current()->state.pnLoc = {x, y};
}

// Draws both end points, so joined lines plot the shared point twice. The pen moves to x,y even if
// the whole line is clipped away.
void LineTo(Integer x, Integer y) {
  grafPort* p = Current();
  DrawLine(p, p->state.pnLoc.X, p->state.pnLoc.Y, x, y, p->state.pnColor);
  p->state.pnLoc = {x, y};
}

void SetPixel(Integer x, Integer y) {
  SetPixel(x, y, Current()->state.pnColor);
}
void SetPixel(Integer x, Integer y, Integer color) {
  grafPort* p = Current();
  Plot(p, ClipBox(p), x, y, color);
}

// Tests against the bitmap, not the clip. The 0 returned for a point outside looks the same as a
// pixel of colour 0.
Integer GetPixel(Integer x, Integer y) {
  const grafPort* p = Current();
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) return 0;
  return p->pixels[static_cast<std::size_t>(y) * p->rowBytes + x];
}

void FrameRect(const rect& r) {
  grafPort* p = Current();
  // Fill alone would not catch this: with just Xmax < Xmin, the two vertical edges would still be
  // drawn.
  if (r.Xmax < r.Xmin || r.Ymax < r.Ymin) return;
  const Integer c = p->state.pnColor;
  Fill(p, r.Xmin, r.Ymin, r.Xmax, r.Ymin, c);
  Fill(p, r.Xmin, r.Ymax, r.Xmax, r.Ymax, c);
  Fill(p, r.Xmin, r.Ymin, r.Xmin, r.Ymax, c);
  Fill(p, r.Xmax, r.Ymin, r.Xmax, r.Ymax, c);
}

void PaintRect(const rect& r) {
  grafPort* p = Current();
  Fill(p, r.Xmin, r.Ymin, r.Xmax, r.Ymax, p->state.pnColor);
}

void EraseRect(const rect& r) {
  grafPort* p = Current();
  Fill(p, r.Xmin, r.Ymin, r.Xmax, r.Ymax, p->state.bkColor);
}

void SetRect(rect& r, Integer x1, Integer y1, Integer x2, Integer y2) {
  r = {x1, y1, x2, y2};
}
void NullRect(rect& r) {
  r = {0, 0, 0, 0};
}
void OffsetRect(rect& r, Integer dx, Integer dy) {
  r.Xmin = static_cast<Integer>(r.Xmin + dx);
  r.Xmax = static_cast<Integer>(r.Xmax + dx);
  r.Ymin = static_cast<Integer>(r.Ymin + dy);
  r.Ymax = static_cast<Integer>(r.Ymax + dy);
}

// The clip belongs to the current port, so switching ports switches clips. Four zeros remove it,
// and for that reason the pixel at 0,0 can't be a clip of its own.
void ClipRect(const rect& r) {
  penState& st = Current()->state;
  st.clipOn = !IsNull(r);
  st.clipRect = r;
}

void RasterOp(Integer op) {
  Current()->state.rasterOp = op;
}

// ---- Image blocks ------------------------------------------------------------------

Longint ImageSize(const rect& r) {
  // Edges are inclusive, hence the + 1, and widening to Longint comes before the subtraction so
  // that far corners don't overflow. 0..9 by 0..4 gives 50 bytes plus the header; a reversed
  // rectangle gives the header alone.
  const Longint w = std::max<Longint>(0, Longint{r.Xmax} - r.Xmin + 1);
  const Longint h = std::max<Longint>(0, Longint{r.Ymax} - r.Ymin + 1);
  return kImageHeaderSize + w * h;
}

// image must have room for ImageSize(r) bytes. The checks come before any write, so false means
// the buffer is unchanged.
bool ReadImage(const rect& r, void* image) {
  if (r.Xmax < r.Xmin || r.Ymax < r.Ymin || ImageSize(r) > kMaxImageSize) return false;
  const grafPort* p = Current();
  const int w = r.Xmax - r.Xmin + 1, h = r.Ymax - r.Ymin + 1;
  imageHeader hd;
  hd.imWidth = static_cast<Word>(w);
  hd.imHeight = static_cast<Word>(h);
  hd.imRowBytes = static_cast<Word>(w);
  PutImageHeader(image, hd);
  Byte* out = static_cast<Byte*>(image) + kImageHeaderSize;
  // Row by row: what lies outside the bitmap reads as 0, the rest is one copy.
  const int from = std::clamp<int>(r.Xmin, 0, p->width),
            to = std::clamp<int>(r.Xmax + 1, 0, p->width);
  for (int y = r.Ymin; y <= r.Ymax; ++y, out += w) {
    // Also catches a rectangle wholly beside the bitmap. There from - r.Xmin could be negative or
    // larger than the row, and the copies below would run out of bounds.
    if (y < 0 || y >= p->height || from >= to) {
      std::memset(out, 0, static_cast<std::size_t>(w));
      continue;
    }
    // Zeros, pixels, zeros: together they fill exactly w bytes. With Xmin = -3 and Xmax = 4 on a
    // wide bitmap, three zeros come first, then pixels 0 to 4, and the last part is empty.
    std::memset(out, 0, static_cast<std::size_t>(from - r.Xmin));
    std::memcpy(out + (from - r.Xmin), p->pixels + static_cast<std::size_t>(y) * p->rowBytes + from,
                static_cast<std::size_t>(to - from));
    std::memset(out + (to - r.Xmin), 0, static_cast<std::size_t>(r.Xmax + 1 - to));
  }
  return true;
}

// r gives just the upper left corner; the size comes from the image's header. False means the
// header was refused and nothing was drawn, while an image wholly outside the clip still returns
// true.
bool WriteImage(const rect& r, const void* image) {
  const imageHeader h = GetImageHeader(image);
  if (h.imPlanes != 1 || (h.imBits != 8 && h.imBits != 1)) return false;
  // One-bit rows are rounded up to whole bytes: 10 pixels need 2. Rows may be longer than this, as
  // imRowBytes sets the step between them.
  const Longint minRow = h.imBits == 8 ? h.imWidth : (h.imWidth + 7) / 8;
  if (h.imRowBytes < minRow) return false;
  if (kImageHeaderSize + Longint{h.imRowBytes} * h.imHeight > kMaxImageSize) return false;
  grafPort* p = Current();
  const Box clip = ClipBox(p);
  const Byte* bits = static_cast<const Byte*>(image) + kImageHeaderSize;
  // The image's columns x0..x1 land inside the clip; rows are cut the same way.
  const int x0 = std::max(0, clip.x1 - r.Xmin), x1 = std::min<int>(h.imWidth - 1, clip.x2 - r.Xmin);
  const int y0 = std::max(0, clip.y1 - r.Ymin),
            y1 = std::min<int>(h.imHeight - 1, clip.y2 - r.Ymin);
  // Also covers an image of width 0. Rows need no such test, because the loop doesn't run when y0
  // > y1.
  if (x0 > x1) return true;
  const Byte pen = static_cast<Byte>(p->state.pnColor), back = static_cast<Byte>(p->state.bkColor);
  for (int y = y0; y <= y1; ++y) {
    const Byte* row = bits + static_cast<std::size_t>(y) * h.imRowBytes;
    Byte* dst = p->pixels + static_cast<std::size_t>(r.Ymin + y) * p->rowBytes + (r.Xmin + x0);
    if (h.imBits == 8) {
      std::memcpy(dst, row + x0, static_cast<std::size_t>(x1 - x0 + 1));
    } else {
      // The highest bit is the leftmost pixel: x = 10 reads byte 1 with mask 0x20. Clear bits
      // paint the back colour, so one-bit images are opaque.
      for (int x = x0; x <= x1; ++x) *dst++ = (row[x >> 3] & (0x80 >> (x & 7))) ? pen : back;
    }
  }
  return true;
}

// ---- Drawing state -------------------------------------------------------------------

void PushGrafix(pusharea& save) {
  // Saves the port's address and a copy of its state, but neither pixels nor palette.
  save.port = Current();
  save.state = save.port->state;
}

void PopGrafix(const pusharea& save) {
  // The saved port must still exist. DestroyBitmap doesn't know of saved areas, so pop before
  // destroying the bitmap.
  if (!save.port) return;
  S().current = save.port;
  save.port->state = save.state;
}

void GetPenState(grafPort& out) {
  // Copies the whole port, so out.pixels points to the same pixels as the current port.
  // SetPenState takes back just the state, which lets it be applied to a different port.
  out = *Current();
}
void SetPenState(const grafPort& in) {
  Current()->state = in.state;
}

// ---- Hit tests, regions, global coordinates ----------------------------------------------

bool PtInRect(const point& p, const rect& r, Integer width, Integer height) {
  // The area width x height at p must lie within r.
  return p.X >= r.Xmin && p.Y >= r.Ymin && p.X + width - 1 <= r.Xmax && p.Y + height - 1 <= r.Ymax;
}

bool XYInRect(Integer x, Integer y, const rect& r) {
  return x >= r.Xmin && x <= r.Xmax && y >= r.Ymin && y <= r.Ymax;
}

// The caller owns the region and gives it back through DestroyRegion, which accepts null.
region* BitmapToRegion(const rect& r, Integer color) {
  return new region{r, color};
}
void DestroyRegion(region* rgn) {
  delete rgn;
}
void Lcl2GblRect(rect& /*r*/) {}

// Gives the area that drawing can reach, with inclusive edges. If the clip lies wholly outside the
// bitmap, the result is reversed, with a maximum below its minimum.
void mwGblClip(rect& r) {
  const Box b = ClipBox(Current());
  r = {static_cast<Integer>(b.x1), static_cast<Integer>(b.y1), static_cast<Integer>(b.x2),
       static_cast<Integer>(b.y2)};
}

}  // namespace platform::kit
