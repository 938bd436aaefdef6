/*
 * Packs and unpacks 16-colour pictures stored as a series of separately compressed rectangular
 * blocks. ParseRL4 walks the byte stream and hands each block to UnCompress, which picks a decoder
 * by the block's first byte and leaves the pixels in CompBuf, from where ParseRL4 copies them into
 * the result. In the other direction SplitIntoBlocks cuts a picture into blocks small enough for
 * that buffer, and WriteRL4 packs them and adds the end marker. CompBuf and CompBufSize are shared
 * globals, so decoded pixels must be copied out before the next UnCompress call, and two threads
 * must not decode at once.
 */
#include "images/rl4codec.h"

#include <algorithm>
#include <cstring>

namespace vxbgp {

// The 16 spare bytes take a run that starts just before the end: a run of 16 begun at the last
// wanted pixel writes 15 bytes too many, even when the block fills kRL4BufSize.
std::array<Byte, kRL4BufSize + 16> CompBuf{};
// Set to 0 at the start of UnCompress and filled in only on success, so a failed block never shows
// the size of the one before.
Word CompBufSize = 0;

Word DataUSize(const Byte* data) {
  return GetLE16(data + 1);
}
// The stored size includes the block's own head, so adding it to the block's start gives the start
// of the next rectangle.
Word DataCSize(const Byte* data) {
  return GetLE16(data + 3);
}

bool UnCompressRLE4(const Byte* src, int srcLen, int uSize, Word colourOffset, Byte* dst) {
  int n = 0;
  for (int i = 0; i < srcLen && n < uSize; ++i) {
    const Byte b = src[i];
    // High four bits hold the run length less one, low four the colour: 0x25 with an offset of 16
    // gives three pixels of 21. The sum is cut to a byte, so it wraps above 255.
    const Byte c = static_cast<Byte>((b & 15) + colourOffset);
    const int run = (b >> 4) + 1;
    std::memset(dst + n, c, static_cast<std::size_t>(run));  // may pass uSize by up to 15
    n += run;
  }
  return n >= uSize;
}

bool UnCompress4BIT(const Byte* src, int srcLen, int uSize, Word colourOffset, Byte* dst) {
  int n = 0;
  for (int i = 0; i < srcLen && n < uSize; ++i) {
    // The low half is the left pixel: 0xA3 gives 3, then 10. An odd uSize still gets a full pair,
    // one byte past the end, which the spare room in CompBuf holds.
    dst[n++] = static_cast<Byte>((src[i] & 15) + colourOffset);
    dst[n++] = static_cast<Byte>((src[i] >> 4) + colourOffset);
  }
  return n >= uSize;
}

bool UnCompress(const Byte* data, std::size_t avail, Word colourOffset) {
  CompBufSize = 0;
  if (avail < kCompHeadSize) return false;
  const int uSize = DataUSize(data), cSize = DataCSize(data);
  // The lower bound keeps srcLen from going negative, the avail test keeps reads inside the data,
  // and the uSize test keeps writes inside CompBuf.
  if (cSize < kCompHeadSize || cSize > kRL4BufSize || static_cast<std::size_t>(cSize) > avail ||
      uSize > kRL4BufSize)
    return false;
  const Byte* src = data + kCompHeadSize;
  const int srcLen = cSize - kCompHeadSize;
  bool ok;
  switch (data[0]) {
    case Comp_RLE4:
      ok = UnCompressRLE4(src, srcLen, uSize, colourOffset, CompBuf.data());
      break;
    case Comp_4BIT:
      ok = UnCompress4BIT(src, srcLen, uSize, colourOffset, CompBuf.data());
      break;
    default:
      ok = false;  // stored or unknown blocks are not drawn
  }
  if (ok) CompBufSize = static_cast<Word>(uSize);
  return ok;
}

void GetImageHead(const Byte* p, ImageHead& h) {
  h.imWidth = GetLE16(p);
  h.imHeight = GetLE16(p + 2);
  h.imAlign = p[4];
  h.imFlags = p[5];
  h.imRowBytes = GetLE16(p + 6);
  h.imBits = GetLE16(p + 8);
  h.imPlanes = GetLE16(p + 10);
}

void PutImageHead(Byte* p, const ImageHead& h) {
  PutLE16(p, h.imWidth);
  PutLE16(p + 2, h.imHeight);
  p[4] = h.imAlign;
  p[5] = h.imFlags;
  PutLE16(p + 6, h.imRowBytes);
  PutLE16(p + 8, h.imBits);
  PutLE16(p + 10, h.imPlanes);
}

namespace {

void GetRect(const Byte* p, RL4Rect& r) {
  r.Xmin = static_cast<Integer>(GetLE16(p));
  r.Ymin = static_cast<Integer>(GetLE16(p + 2));
  r.Xmax = static_cast<Integer>(GetLE16(p + 4));
  r.Ymax = static_cast<Integer>(GetLE16(p + 6));
}

void PutRect(Byte* p, const RL4Rect& r) {
  PutLE16(p, static_cast<Word>(r.Xmin));
  PutLE16(p + 2, static_cast<Word>(r.Ymin));
  PutLE16(p + 4, static_cast<Word>(r.Xmax));
  PutLE16(p + 6, static_cast<Word>(r.Ymax));
}

}  // namespace

bool ParseRL4(const Byte* data, std::size_t size, Word colourOffset, RL4Picture& out) {
  out = RL4Picture{};
  std::size_t pos = 0;
  if (size < 2) return false;
  out.kind = data[0];
  out.hasPalette = data[1] == 1;
  pos = 2;
  if (out.hasPalette) {
    if (size - pos < 96) {
      out.hasPalette = false;
      return false;
    }
    for (int i = 0; i < 48; ++i) out.palette[i] = GetLE16(data + pos + 2 * i);
    pos += 96;
  }
  for (bool first = true;; first = false) {
    // Each advance of pos follows a check that the bytes are there, so pos never exceeds size and
    // this unsigned subtraction cannot wrap.
    if (size - pos < 8) return false;
    RL4Block b;
    GetRect(data + pos, b.target);
    pos += 8;
    // Xmax alone marks the end; the other three coordinates are not looked at.
    if (b.target.Xmax == 0) {
      // A tile needs a first block to repeat.
      return !(first && out.kind == kKindTile);
    }
    if (first && out.kind == kKindTile && (b.target.Xmax <= 0 || b.target.Ymax <= 0)) return false;
    if (size - pos < kImageHeadSize + kCompHeadSize) return false;
    GetImageHead(data + pos, b.head);
    pos += kImageHeadSize;
    const ImageHead& h = b.head;
    // Rows are kept at their stored length, so pixels may include padding beyond imWidth.
    const std::size_t need = std::size_t{h.imRowBytes} * h.imHeight;
    if (h.imBits != 8 || h.imPlanes != 1 || h.imWidth == 0 || h.imHeight == 0 ||
        h.imRowBytes < h.imWidth || DataUSize(data + pos) < need ||
        kImageHeadSize + DataUSize(data + pos) > kRL4BufSize)
      return false;
    const Word cSize = DataCSize(data + pos);
    if (!UnCompress(data + pos, size - pos, colourOffset)) return false;
    pos += cSize;
    b.pixels.assign(CompBuf.begin(), CompBuf.begin() + static_cast<std::ptrdiff_t>(need));
    out.blocks.push_back(std::move(b));
  }
}

void CompressRLE4(const Byte* pixels, int n, std::vector<Byte>& out) {
  int i = 0;
  while (i < n) {
    const Byte c = pixels[i] & 15;
    // Four bits limit a run to 16, so 20 equal pixels become a run of 16 and a run of 4.
    int run = 1;
    while (i + run < n && run < 16 && (pixels[i + run] & 15) == c) ++run;
    out.push_back(static_cast<Byte>(((run - 1) << 4) | c));
    i += run;
  }
}

void Compress4BIT(const Byte* pixels, int n, std::vector<Byte>& out) {
  for (int i = 0; i < n; i += 2) {
    const Byte lo = pixels[i] & 15;
    const Byte hi = i + 1 < n ? (pixels[i + 1] & 15) : 0;
    out.push_back(static_cast<Byte>(lo | (hi << 4)));
  }
}

std::vector<Byte> WriteRL4(Byte kind, const std::array<Word, 48>* palette,
                           const std::vector<RL4SourceBlock>& blocks, Byte comp) {
  std::vector<Byte> out;
  out.push_back(kind);
  out.push_back(palette != nullptr ? 1 : 0);
  if (palette != nullptr) {
    for (Word v : *palette) {
      out.push_back(static_cast<Byte>(v));
      out.push_back(static_cast<Byte>(v >> 8));
    }
  }
  for (const RL4SourceBlock& s : blocks) {
    const long n = long{s.width} * s.height;
    // One unusable block discards the whole output, so an empty vector means failure.
    if (s.width <= 0 || s.height <= 0 || s.width > 0xFFFF || kImageHeadSize + n > kRL4BufSize ||
        static_cast<long>(s.pixels.size()) < n || s.target.Xmin + s.width == 0)
      return {};  // (an Xmax of 0 would read as the end marker)
    std::vector<Byte> packed;
    Byte kindUsed = comp;
    if (comp == Comp_RLE4 || comp == Comp_None) CompressRLE4(s.pixels.data(), int(n), packed);
    // With Comp_None the shorter coding wins and a tie stays run-length: for 10 pixels, 5 packed
    // bytes are kept, while 6 switch to the 5 bytes of Comp_4BIT.
    if (comp == Comp_4BIT || (comp == Comp_None && packed.size() > std::size_t(n + 1) / 2)) {
      packed.clear();
      Compress4BIT(s.pixels.data(), int(n), packed);
      kindUsed = Comp_4BIT;
    } else {
      kindUsed = Comp_RLE4;
    }
    if (kCompHeadSize + packed.size() > kRL4BufSize) return {};
    Byte head[8 + kImageHeadSize + kCompHeadSize];
    // The right and bottom edges come from the size; those in s.target are ignored, which is why
    // SplitIntoBlocks can leave them 0.
    RL4Rect r{s.target.Xmin, s.target.Ymin, static_cast<Integer>(s.target.Xmin + s.width),
              static_cast<Integer>(s.target.Ymin + s.height)};
    PutRect(head, r);
    ImageHead ih;
    ih.imWidth = static_cast<Word>(s.width);
    ih.imHeight = static_cast<Word>(s.height);
    ih.imRowBytes = static_cast<Word>(s.width);
    PutImageHead(head + 8, ih);
    head[20] = kindUsed;
    PutLE16(head + 21, static_cast<Word>(n));
    PutLE16(head + 23, static_cast<Word>(kCompHeadSize + packed.size()));
    out.insert(out.end(), head, head + sizeof head);
    out.insert(out.end(), packed.begin(), packed.end());
  }
  const Byte end[8] = {};
  out.insert(out.end(), end, end + 8);
  return out;
}

std::vector<RL4SourceBlock> SplitIntoBlocks(const Byte* pixels, int width, int height, int x0,
                                            int y0) {
  std::vector<RL4SourceBlock> out;
  if (width <= 0 || height <= 0) return out;
  // A row too wide for the buffer still gives one row per block, which keeps the loop advancing;
  // WriteRL4 then refuses the block.
  const int rowsPerBlock = std::max(1, (kRL4BufSize - kImageHeadSize) / width);
  for (int y = 0; y < height; y += rowsPerBlock) {
    RL4SourceBlock b;
    b.width = width;
    b.height = std::min(rowsPerBlock, height - y);
    b.target = {static_cast<Integer>(x0), static_cast<Integer>(y0 + y), 0, 0};
    const Byte* from = pixels + static_cast<std::size_t>(y) * width;
    b.pixels.assign(from, from + static_cast<std::size_t>(b.height) * width);
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace vxbgp
