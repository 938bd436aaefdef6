#include "images/pcxcodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace pcxlab {

void GetHead(const Byte* p, pcxHead& h) {
  h.pcxManf = p[0];
  h.pcxVers = p[1];
  h.pcxEncode = p[2];
  h.pcxBits = p[3];
  h.pcxWndo.Xmin = static_cast<Integer>(GetLE16(p + 4));
  h.pcxWndo.Ymin = static_cast<Integer>(GetLE16(p + 6));
  h.pcxWndo.Xmax = static_cast<Integer>(GetLE16(p + 8));
  h.pcxWndo.Ymax = static_cast<Integer>(GetLE16(p + 10));
  h.pcxResX = GetLE16(p + 12);
  h.pcxResY = GetLE16(p + 14);
  std::memcpy(h.pcxColor.data(), p + 16, 48);
  h.pcxRsvd = p[64];
  h.pcxPlanes = p[65];
  h.pcxRowBytes = GetLE16(p + 66);
  h.pcxPalInfo = GetLE16(p + 68);
  h.pcxSizeX = GetLE16(p + 70);
  h.pcxSizeY = GetLE16(p + 72);
  std::memcpy(h.pcxfill.data(), p + 74, 42);
  std::memcpy(h.pcxMW.data(), p + 116, 12);
}

void PutHead(Byte* p, const pcxHead& h) {
  p[0] = h.pcxManf;
  p[1] = h.pcxVers;
  p[2] = h.pcxEncode;
  p[3] = h.pcxBits;
  PutLE16(p + 4, static_cast<Word>(h.pcxWndo.Xmin));
  PutLE16(p + 6, static_cast<Word>(h.pcxWndo.Ymin));
  PutLE16(p + 8, static_cast<Word>(h.pcxWndo.Xmax));
  PutLE16(p + 10, static_cast<Word>(h.pcxWndo.Ymax));
  PutLE16(p + 12, h.pcxResX);
  PutLE16(p + 14, h.pcxResY);
  std::memcpy(p + 16, h.pcxColor.data(), 48);
  p[64] = h.pcxRsvd;
  p[65] = h.pcxPlanes;
  PutLE16(p + 66, h.pcxRowBytes);
  PutLE16(p + 68, h.pcxPalInfo);
  PutLE16(p + 70, h.pcxSizeX);
  PutLE16(p + 72, h.pcxSizeY);
  std::memcpy(p + 74, h.pcxfill.data(), 42);
  std::memcpy(p + 116, h.pcxMW.data(), 12);
}

bool HeadIsPcx(const pcxHead& h) {
  return h.pcxManf == 10 && h.pcxEncode == 1;
}

bool HeadIsDecodable(const pcxHead& h) {
  if (!HeadIsPcx(h)) return false;
  if (PcxWidth(h) <= 0 || PcxHeight(h) <= 0) return false;
  if (h.pcxBits == 0 || h.pcxPlanes == 0 || h.pcxRowBytes == 0) return false;
  if (PcxLineBytes(h) > kLineBufSize) return false;
  // Each plane row must hold the whole width.
  return Longint{h.pcxRowBytes} * 8 >= Longint{PcxWidth(h)} * h.pcxBits;
}

bool ByteSource::Refill() {
  pos_ = len_ = 0;
  if (failed_) return false;
  if (mem_ != nullptr || read_ == nullptr) {
    const std::size_t n = std::min(kMemPiece, memSize_ - memPos_);
    if (n == 0) return false;
    buf_ = mem_ + memPos_;
    memPos_ += n;
    len_ = static_cast<int>(n);
    return true;
  }
  int got = 0;
  buf_ = block_.data();
  if (!read_(ctx_, block_.data(), kFileBlock, got)) {
    failed_ = true;
    return false;
  }
  len_ = std::clamp(got, 0, kFileBlock);
  return len_ > 0;
}

namespace {

// Eight bytes at a time, on little-endian hosts: the lowest byte of a word
// is its first byte in memory, so the first byte that stops a scan is the
// lowest marked one. Big-endian hosts take the byte loops alone.
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t Load64(const Byte* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Bit 7 set in bytes that are 0. Exact for the lowest such byte; bytes above
// it may be marked wrongly, which no caller looks at.
inline std::uint64_t ZeroBytes(std::uint64_t x) {
  return (x - kOnes) & ~x & kHighBits;
}
// Bit 7 set in bytes whose two top bits are both set (192..255).
inline std::uint64_t CountBytes(std::uint64_t x) {
  return x & (x << 1) & kHighBits;
}
inline int FirstMarked(std::uint64_t marks) {
  return std::countr_zero(marks) >> 3;
}

}  // namespace

bool DecodeLine(ByteSource& src, Byte* line, int count) {
  int n = 0;
  while (n < count) {
    // Straight from the buffer while a whole item (one or two bytes) is in it.
    int avail = 0;
    const Byte* p = src.Buffered(avail);
    if (avail >= 2) {
      int used = 0;
      while (n < count && used + 1 < avail) {
        const Byte b = p[used];
        if ((b & 0xC0) == 0xC0) {
          const Byte v = p[used + 1];
          used += 2;
          const int run = std::min(b & 0x3F, count - n);
          // A run is at most 63 bytes: far from the line's end a fixed-size
          // fill, which compiles to a few stores, beats a call.
          if (n + 64 <= count)
            std::memset(line + n, v, 64);
          else
            std::memset(line + n, v, static_cast<std::size_t>(run));
          n += run;
        } else if (kWordScan && used + 8 <= avail && n + 8 <= count) {
          // Bytes below 192 stand for themselves: copied a word at a time up
          // to the next count byte (this one is not, so at least one goes).
          const std::uint64_t stop = CountBytes(Load64(p + used));
          std::memcpy(line + n, p + used, 8);
          const int k = stop == 0 ? 8 : FirstMarked(stop);
          n += k;
          used += k;
        } else {
          line[n++] = b;
          ++used;
        }
      }
      src.Advance(used);
      continue;
    }
    Byte b;
    if (!src.Next(b)) return false;
    if ((b & 0xC0) == 0xC0) {
      Byte v;
      if (!src.Next(v)) return false;
      const int run = std::min(b & 0x3F, count - n);
      std::memset(line + n, v, static_cast<std::size_t>(run));
      n += run;
    } else {
      line[n++] = b;
    }
  }
  return true;
}

void EncodePlaneRow(const Byte* data, int count, std::vector<Byte>& out) {
  // At most two bytes per input byte: room is made once, the rest is cut.
  const std::size_t start = out.size();
  out.resize(start + 2 * static_cast<std::size_t>(std::max(count, 0)));
  Byte* end = EncodePlaneRow(data, count, out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

Byte* EncodePlaneRow(const Byte* data, int count, Byte* o) {
  int i = 0;
  while (i < count) {
    const Byte v = data[i];
    const int limit = std::min(63, count - i);
    int run = 1;
    if (kWordScan && i + 8 <= count) {
      // Equal bytes a word at a time; limit is at least 8 here.
      const std::uint64_t vv = v * kOnes;
      std::uint64_t diff = Load64(data + i) ^ vv;
      run = 0;
      while (diff == 0 && run + 16 <= limit) {
        run += 8;
        diff = Load64(data + i + run) ^ vv;
      }
      if (diff != 0) {
        run += FirstMarked(diff);
      } else {
        run += 8;
        while (run < limit && data[i + run] == v) ++run;
      }
    } else {
      while (run < limit && data[i + run] == v) ++run;
    }
    if (run > 1) {
      *o++ = static_cast<Byte>(192 + run);
      *o++ = v;
      i += run;
    } else if (v >= 192) {
      *o++ = 193;
      *o++ = v;
      ++i;
    } else {
      *o++ = v;
      ++i;
      if constexpr (kWordScan) {
        // More single bytes below 192 (each differs from the next) are
        // copied as they are. The word written past such a stretch lies in
        // the room of 2 * count: o is at most 2 * i bytes in, i + 9 <= count.
        while (i + 9 <= count) {
          const std::uint64_t w = Load64(data + i);
          const std::uint64_t stop = ZeroBytes(w ^ Load64(data + i + 1)) | CountBytes(w);
          std::memcpy(o, data + i, 8);
          const int k = stop == 0 ? 8 : FirstMarked(stop);
          o += k;
          i += k;
          if (stop != 0) break;
        }
      }
    }
  }
  return o;
}

std::vector<Byte> EncodePicture8(const Byte* pixels, int width, int height, const Byte* palette,
                                 int x0, int y0) {
  pcxHead h;
  h.pcxBits = 8;
  h.pcxPlanes = 1;
  h.pcxWndo = {static_cast<Integer>(x0), static_cast<Integer>(y0),
               static_cast<Integer>(x0 + width - 1), static_cast<Integer>(y0 + height - 1)};
  h.pcxRowBytes = static_cast<Word>((width + 1) & ~1);
  h.pcxSizeX = static_cast<Word>(width);
  h.pcxSizeY = static_cast<Word>(height);
  if (palette != nullptr) std::memcpy(h.pcxColor.data(), palette, 48);
  std::vector<Byte> out(kHeadSize);
  PutHead(out.data(), h);
  std::vector<Byte> row(h.pcxRowBytes, 0);
  for (int y = 0; y < height; ++y) {
    std::memcpy(row.data(), pixels + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width));
    EncodePlaneRow(row.data(), h.pcxRowBytes, out);
  }
  if (palette != nullptr) {
    out.push_back(kPalMarker);
    out.insert(out.end(), palette, palette + kPalBytes);
  }
  return out;
}

bool DecodePicture(const Byte* data, std::size_t size, DecodedPicture& out) {
  if (size < kHeadSize) return false;
  GetHead(data, out.head);
  const pcxHead& h = out.head;
  if (!HeadIsDecodable(h) || h.pcxPlanes != 1 || (h.pcxBits != 8 && h.pcxBits != 1)) return false;
  out.width = PcxWidth(h);
  out.height = PcxHeight(h);
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  ByteSource src(data + kHeadSize, size - kHeadSize);
  std::array<Byte, kLineBufSize> line{};
  for (int y = 0; y < out.height; ++y) {
    if (!DecodeLine(src, line.data(), h.pcxRowBytes)) return false;
    Byte* dst = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x) {
      dst[x] = h.pcxBits == 8 ? line[x] : static_cast<Byte>((line[x >> 3] >> (7 - (x & 7))) & 1);
    }
  }
  out.hasPalette = size >= kHeadSize + kPalBytes + 1 && data[size - kPalBytes - 1] == kPalMarker;
  if (out.hasPalette) std::memcpy(out.palette.data(), data + size - kPalBytes, kPalBytes);
  return true;
}

}  // namespace pcxlab
