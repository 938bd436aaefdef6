// The PCX file format without any drawing: the 128-byte header, the
// run-length coding of scan lines and the trailing 256-colour palette.
// PCXLab (pcxlab.h) puts these on the graphics kit's ports; the tests and
// the asset tools use them on plain byte buffers.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "common/types.h"

namespace pcxlab {

constexpr int kHeadSize = 128;
constexpr int kLineBufSize = 2048;  // longest decoded scan line (all planes)
constexpr int kFileBlock = 1024;    // files are read and written in blocks of this size
constexpr int kPalBytes = 768;      // 256 colours of R, G, B
constexpr Byte kPalMarker = 12;     // the byte before a trailing 256-colour palette

// The picture window, both corners inclusive (Xmax = Xmin + width - 1).
struct PcxWindow {
  Integer Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
};

struct pcxHead {
  Byte pcxManf = 10;
  Byte pcxVers = 5;
  Byte pcxEncode = 1;
  Byte pcxBits = 8;
  PcxWindow pcxWndo;
  Word pcxResX = 0;
  Word pcxResY = 0;
  std::array<Byte, 48> pcxColor{};
  Byte pcxRsvd = 0;
  Byte pcxPlanes = 1;
  Word pcxRowBytes = 0;
  Word pcxPalInfo = 0;
  Word pcxSizeX = 0;
  Word pcxSizeY = 0;
  std::array<Byte, 42> pcxfill{};
  std::array<Byte, 12> pcxMW{};  // pcxMWHand, pcxMWIOBuf, pcxMWIONdx: kept, never used
};

void GetHead(const Byte* p, pcxHead& h);  // p holds kHeadSize bytes
void PutHead(Byte* p, const pcxHead& h);

// Width and height from the window (may be zero or negative in a bad file).
inline int PcxWidth(const pcxHead& h) {
  return int{h.pcxWndo.Xmax} - h.pcxWndo.Xmin + 1;
}
inline int PcxHeight(const pcxHead& h) {
  return int{h.pcxWndo.Ymax} - h.pcxWndo.Ymin + 1;
}
// Decoded bytes of one scan line, all planes.
inline int PcxLineBytes(const pcxHead& h) {
  return int{h.pcxRowBytes} * h.pcxPlanes;
}

// Manufacturer 10 and run-length encoding: the two things every reader checks.
bool HeadIsPcx(const pcxHead& h);
// Whether the picture can be decoded at all without reading past anything:
// HeadIsPcx, a positive width and height, planes and bits that are not 0, a
// scan line that fits the line buffer and plane rows long enough for the
// width.
bool HeadIsDecodable(const pcxHead& h);

// Bytes for the run-length decoder, taken from memory or (through a read
// function) from a file in blocks of kFileBlock.
class ByteSource {
 public:
  using ReadFn = bool (*)(void* ctx, Byte* buf, int want, int& got);  // false: read error

  ByteSource(const Byte* data, std::size_t size) : mem_(data), memSize_(size) {}
  ByteSource(ReadFn read, void* ctx) : read_(read), ctx_(ctx) {}
  // The buffered bytes may lie in the object itself.
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // False at the end of the data or on a read error.
  bool Next(Byte& b) {
    if (pos_ < len_) {
      b = buf_[pos_++];
      return true;
    }
    return Refill() && (b = buf_[pos_++], true);
  }
  bool failed() const { return failed_; }
  // The bytes buffered now, without reading more; Advance(k) takes k of them.
  // Memory is handed out as it is, in pieces of up to kMemPiece bytes.
  const Byte* Buffered(int& n) const {
    n = len_ - pos_;
    return buf_ + pos_;
  }
  void Advance(int k) { pos_ += k; }

 private:
  static constexpr std::size_t kMemPiece = std::size_t{1} << 30;
  bool Refill();

  const Byte* mem_ = nullptr;
  std::size_t memSize_ = 0, memPos_ = 0;
  ReadFn read_ = nullptr;
  void* ctx_ = nullptr;
  std::array<Byte, kFileBlock> block_{};
  const Byte* buf_ = block_.data();
  int pos_ = 0, len_ = 0;
  bool failed_ = false;
};

// Decodes one scan line of `count` bytes into `line`. A run that reaches
// past the end of the line is cut there (the rest of it is dropped). False
// when the data ends first; the line is then incomplete.
bool DecodeLine(ByteSource& src, Byte* line, int count);

// Appends the run-length form of one plane row: runs of up to 63 equal
// bytes as (192 + length, byte), single bytes below 192 as themselves,
// single bytes of 192 or more as (193, byte).
void EncodePlaneRow(const Byte* data, int count, std::vector<Byte>& out);
// The same into `out`, which has room for 2 * count bytes (never more is
// touched); returns the end of what was written.
Byte* EncodePlaneRow(const Byte* data, int count, Byte* out);

// A whole picture in memory, one byte per pixel, 8 bits, 1 plane: the form
// the program writes. `palette` is 768 bytes (R, G, B) or nullptr. The
// header window is (x0, y0, x0 + width - 1, y0 + height - 1).
std::vector<Byte> EncodePicture8(const Byte* pixels, int width, int height, const Byte* palette,
                                 int x0 = 0, int y0 = 0);

// Decodes a picture held in memory into one byte per pixel; monochrome
// pictures become 1 for set and 0 for clear bits. Only 8-bit one-plane and
// 1-bit one-plane pictures are taken. On success fills `palette` (768
// bytes) from the trailing palette when there is one and returns true.
struct DecodedPicture {
  pcxHead head;
  int width = 0, height = 0;
  std::vector<Byte> pixels;
  bool hasPalette = false;
  std::array<Byte, kPalBytes> palette{};
};
bool DecodePicture(const Byte* data, std::size_t size, DecodedPicture& out);

}  // namespace pcxlab
