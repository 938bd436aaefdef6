// PCXLab: reads and writes the program's PCX pictures (version 5,
// run-length, 256 colours with the palette at the end) on the graphics
// kit's current port. Every function returns 1 on success and 0 on
// failure; a picture that fails simply does not appear (rows decoded before
// a fault stay drawn).
//
// File names are DOS paths; at most 79 characters are used and a 0 byte
// ends a name early.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "images/pcxcodec.h"
#include "platform/kit.h"

namespace pcxlab {

using platform::kit::palData;
using platform::kit::PalType;
using platform::kit::rect;

// Fills Header from the file; when Palette is not nullptr also entries 0..15
// from the header's 16 colours and, when the file ends in a 256-colour
// palette, all 256 entries from it. Intensities are file byte * 256.
Integer ReadPCXInfo(std::string_view FileName, pcxHead& Header, palData* Palette);

// Draws the picture into the current port.
//
// Dest (both corners inclusive, as the program's rectangles are; nullptr:
// the whole port) is where the picture goes: its top-left corner takes the
// picture's first pixel, at most Dest's width and height are drawn, and
// nothing lands outside it or the port's clip. With Source, the picture is
// shifted so that its pixel (Source.Xmin, Source.Ymin) lands at Dest's
// top-left corner; Source's other corner is not used.
//
// The picture must be 8 bits in one plane, or monochrome (1 bit, 1 plane:
// set bits in the pen colour, clear bits in the back colour).
Integer ReadPCX(std::string_view FileName, const rect* Source, const rect* Dest);
// The same from a PCX file held in memory (header at 0, data from 128).
// `Size` bounds every read; no trailing palette is needed.
Integer GetPCX(const void* Image, std::size_t Size, const rect* Source, const rect* Dest);

// A picture file read once for both its palette and its pixels: Info and
// Draw give what ReadPCXInfo and ReadPCX give for the file. A file too large
// to hold at once (over 4 MB), or one whose reading fails, is left on disk
// and each of them reads it from there.
class PcxFile {
 public:
  // False when the file cannot be opened (Info and Draw then give 0).
  bool Load(std::string_view FileName);
  Integer Info(pcxHead& Header, palData* Palette) const;
  Integer Draw(const rect* Source, const rect* Dest) const;

 private:
  std::string name_;
  std::unique_ptr<Byte[]> data_;  // the whole file, or nullptr
  std::size_t size_ = 0;
};

// Writes Area of the current port (the kit's extent convention: right and
// bottom edges excluded, so ScreenRect's (0, 0, 640, 480) is the whole
// screen; nullptr: the whole port) with Palette (nullptr: all black).
// An existing file is written over and cut to the new length; after a
// failed write it holds what was written before the failure, as a file
// created anew would.
Integer WritePCX(std::string_view FileName, const rect* Area, const palData* Palette);

// The name as used for opening: cut to 79 characters and at a 0 byte.
std::string_view PcxFileName(std::string_view name);

}  // namespace pcxlab
