// Reading PC console fonts (PSF versions 1 and 2, plain or gzip-compressed)
// and turning one into the program's MAINFONT.DAT.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxfont {

struct PsfFont {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // rows of (width + 7) / 8 bytes
  std::vector<std::vector<char32_t>> unicode;     // per glyph, its single characters
};

// Parses a whole PSF file. False with a message when it is damaged.
bool ParsePsf(const std::vector<std::uint8_t>& data, PsfFont& font, std::string& error);
// Reads a file, inflating it when it is gzip-compressed.
bool ReadFontFile(const std::string& path, std::vector<std::uint8_t>& data, std::string& error);

// MAINFONT.DAT for code page 437 from fonts with a Unicode table and glyphs
// 8 pixels wide and 16 high. Each character comes from the first font that
// has it; the shades and half blocks (176..178, 219..223) are drawn when no
// font has them. `missing` lists the bytes still lacking (they stay blank).
bool MakeMainFont(const std::vector<PsfFont>& fonts, std::vector<std::uint8_t>& out,
                  std::vector<int>& missing, std::string& error);

}  // namespace vxfont
