// The program's own 16-colour background format (".BGP" full pictures,
// ".BGT" tiles) without any drawing: the block layout, the two compressions
// and a writer. VXBGP (vxbgp.h) draws what ParseRL4 returns.
//
// File layout, little-endian:
//   kind (1 byte: 2 = tile, anything else = full picture)
//   palette flag (1 byte: 1 = 16 entries of three 16-bit intensities follow)
//   blocks: target rectangle (4 x 16-bit signed, right and bottom edges
//           excluded), 12-byte image header, 5-byte compression header
//           (kind, uncompressed size, compressed size counting these 5),
//           compressed pixels
//   a final rectangle whose Xmax is 0.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "common/types.h"

namespace vxbgp {

enum : Byte { Comp_None = 0, Comp_RLE4 = 1, Comp_4BIT = 2 };

constexpr int kRL4BufSize = 65531;  // image buffer, compressed block and CompBuf alike
constexpr int kImageHeadSize = 12;
constexpr int kCompHeadSize = 5;
constexpr Byte kKindTile = 2;
constexpr Byte kKindFull = 1;

// The shared decompression buffer and how many bytes of it the last
// UnCompress filled.
extern std::array<Byte, kRL4BufSize + 16> CompBuf;
extern Word CompBufSize;

// The two sizes of a compression header (data points at its kind byte).
Word DataUSize(const Byte* data);
Word DataCSize(const Byte* data);

// Decode `srcLen` bytes into dst until at least `uSize` pixels exist; the
// result is exactly uSize pixels. dst must hold uSize + 16 bytes. Each
// returns false when the data ends first.
bool UnCompressRLE4(const Byte* src, int srcLen, int uSize, Word colourOffset, Byte* dst);
bool UnCompress4BIT(const Byte* src, int srcLen, int uSize, Word colourOffset, Byte* dst);
// Decodes the block whose compression header starts at data (`avail` bytes
// readable from there) into CompBuf. False for an unknown kind, sizes that
// do not fit the buffers or the available bytes, or short data.
bool UnCompress(const Byte* data, std::size_t avail, Word colourOffset);

// The 12-byte image header in front of a block's pixels.
struct ImageHead {
  Word imWidth = 0, imHeight = 0;
  Byte imAlign = 0, imFlags = 0;
  Word imRowBytes = 0, imBits = 8, imPlanes = 1;
};
void GetImageHead(const Byte* p, ImageHead& h);
void PutImageHead(Byte* p, const ImageHead& h);

struct RL4Rect {
  Integer Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
};

struct RL4Block {
  RL4Rect target;  // where the block goes; right and bottom edges excluded
  ImageHead head;
  std::vector<Byte> pixels;  // imRowBytes x imHeight bytes, colour offset applied
};

struct RL4Picture {
  Byte kind = kKindFull;
  bool hasPalette = false;
  std::array<Word, 48> palette{};  // 16 x (red, green, blue), 0..65535
  std::vector<RL4Block> blocks;
};

// Parses a whole RL4 file. Every block that decodes is added to out.blocks
// in file order. Returns true when the file is sound to its end marker;
// false at the first damage (truncation, a block that does not fit the
// buffers, an image that is not 8 bits in one plane, an unknown
// compression), with the blocks before it kept. A tile whose first
// rectangle cannot be tiled (width or height not positive) is damaged.
bool ParseRL4(const Byte* data, std::size_t size, Word colourOffset, RL4Picture& out);

// Writing. Pixels are file colours 0..15, one byte each, rows of `width`.
struct RL4SourceBlock {
  RL4Rect target;  // only the top-left corner is taken; the rest follows the size
  int width = 0, height = 0;
  std::vector<Byte> pixels;
};
// Appends the compressed form (without header) of n pixels.
void CompressRLE4(const Byte* pixels, int n, std::vector<Byte>& out);
void Compress4BIT(const Byte* pixels, int n, std::vector<Byte>& out);
// Builds a file. comp is Comp_RLE4 or Comp_4BIT, or Comp_None to take the
// shorter of the two for each block. Returns an empty vector when a block
// does not fit the format's buffers.
std::vector<Byte> WriteRL4(Byte kind, const std::array<Word, 48>* palette,
                           const std::vector<RL4SourceBlock>& blocks, Byte comp = Comp_None);
// Cuts a picture (top-left at x0, y0) into horizontal bands that each fit
// one block.
std::vector<RL4SourceBlock> SplitIntoBlocks(const Byte* pixels, int width, int height, int x0 = 0,
                                            int y0 = 0);

}  // namespace vxbgp
