/*
 * Turns console font files into one glyph table indexed by code page 437 byte. ReadFontFile yields
 * the raw bytes, ParsePsf splits them into bitmaps and a parallel list of Unicode characters per
 * glyph, and MakeMainFont looks each byte's character up in those lists. Fonts are searched in the
 * order given, and a few block characters are drawn when the search fails. Functions report
 * failure by returning false with a message in error.
 */
#include "psf.h"

#include <zlib.h>

#include "common/types.h"
#include "platform/cp437.h"
#include "platform/font_format.h"

namespace vxfont {

namespace {

// Little-endian read; the caller must ensure that four bytes exist at this offset.
std::uint32_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16)) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

// One UTF-8 character at d[i]; advances i. 0xFFFFFFFF when malformed.
char32_t NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& i, std::size_t end) {
  const std::uint8_t b = d[i++];
  // The lead byte gives the number of continuation bytes; a stray continuation byte (0x80 to 0xBF)
  // gives -1 and is rejected.
  int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFFFFFF;
  // The mask keeps the lead byte's payload bits: C3 A9 has one extra byte, so C3 & 1F = 3, then 3
  // << 6 | 29 gives E9 (hexadecimal).
  char32_t u = extra == 0 ? b : b & (0x3F >> extra);
  while (extra-- > 0) {
    if (i >= end || (d[i] & 0xC0) != 0x80) return 0xFFFFFFFF;
    u = (u << 6) | (d[i++] & 0x3F);
  }
  return u;
}

}  // namespace

// Resets font first, but a failure in the Unicode table leaves it partly filled, so use it only
// after true.
bool ParsePsf(const std::vector<std::uint8_t>& d, PsfFont& font, std::string& error) {
  font = PsfFont{};
  std::size_t glyphsAt = 0, count = 0, charSize = 0;
  bool hasTable = false, v2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    count = (d[2] & 0x01) ? 512 : 256;
    hasTable = d[2] & 0x06;
    charSize = d[3];
    font.width = 8;
    // Version 1 glyphs are 8 pixels wide, one byte per row, so the glyph size is also the height.
    font.height = d[3];
    glyphsAt = 4;
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    v2 = true;
    glyphsAt = U32(d, 8);
    hasTable = U32(d, 12) & 1;
    count = U32(d, 16);
    charSize = U32(d, 20);
    font.height = static_cast<int>(U32(d, 24));
    font.width = static_cast<int>(U32(d, 28));
    // Rows are padded to whole bytes: 12x24 needs (12 + 7) / 8 * 24 = 48 bytes. The limits are
    // tested before the product, which keeps it small.
    if (font.width <= 0 || font.width > 64 || font.height <= 0 || font.height > 64 ||
        count > 65536 || charSize != static_cast<std::size_t>((font.width + 7) / 8 * font.height)) {
      error = "bad PSF2 header";
      return false;
    }
  } else {
    error = "not a PSF console font";
    return false;
  }
  if (charSize == 0 || glyphsAt + count * charSize > d.size()) {
    error = "font file is cut short";
    return false;
  }
  for (std::size_t g = 0; g < count; ++g) {
    const auto* p = d.data() + glyphsAt + g * charSize;
    font.glyphs.emplace_back(p, p + charSize);
  }
  // Stays parallel to glyphs even without a table; the empty lists then make MakeMainFont refuse
  // the font.
  font.unicode.assign(count, {});
  if (!hasTable) return true;
  std::size_t i = glyphsAt + count * charSize;
  for (std::size_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (v2) {
        if (i >= d.size()) {
          error = "Unicode table is cut short";
          return false;
        }
        // FF and FE never occur in valid UTF-8, so they are tested before decoding: FF ends this
        // glyph's entry, FE starts a sequence.
        if (d[i] == 0xFF) {
          ++i;
          break;
        }
        if (d[i] == 0xFE) {
          inSequence = true;  // sequences of several characters are not used
          ++i;
          continue;
        }
        const char32_t u = NextUtf8(d, i, d.size());
        if (u == 0xFFFFFFFF) {
          error = "bad UTF-8 in the Unicode table";
          return false;
        }
        // Once a sequence starts, the rest of this glyph's entry is decoded only to move past it.
        if (!inSequence) font.unicode[g].push_back(u);
      } else {
        if (i + 2 > d.size()) {
          error = "Unicode table is cut short";
          return false;
        }
        // Version 1 stores 16-bit little-endian values, with FFFF and FFFE as the end and sequence
        // marks.
        const unsigned u = d[i] | (d[i + 1] << 8);
        i += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.unicode[g].push_back(u);
      }
    }
  }
  return true;
}

bool ReadFontFile(const std::string& path, std::vector<std::uint8_t>& data, std::string& error) {
  data.clear();
  // gzopen reads plain files as they are.
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  std::uint8_t buf[8192];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  // gzread returns 0 at the end and a negative value on error; after an error, data may hold the
  // part already read.
  const bool ok = n == 0;
  gzclose(f);
  if (!ok) error = "cannot read " + path;
  return ok;
}

namespace {

// Looks for Unicode character u in a font; -1 when absent.
int FindGlyph(const PsfFont& font, char32_t u) {
  for (std::size_t g = 0; g < font.unicode.size(); ++g) {
    for (char32_t v : font.unicode[g]) {
      if (v == u) return static_cast<int>(g);
    }
  }
  return -1;
}

// The characters a font may use in place of a code page 437 one.
std::vector<char32_t> Candidates(int c) {
  // Byte 0 is looked up as a space, so it comes out blank instead of being reported missing.
  std::vector<char32_t> list{c == 0 ? U' '
                                    : platform::cp437::ToUnicode(static_cast<unsigned char>(c))};
  if (c == 16) list.push_back(U'\u25B6');  // black right-pointing triangle
  if (c == 17) list.push_back(U'\u25C0');
  if (c == 255) list.push_back(U' ');
  if (c == 230) list.push_back(U'\u03BC');  // micro sign and Greek mu
  return list;
}

// Shades and blocks drawn from their geometry.
bool DrawBlock(int c, std::uint8_t* rows) {
  // An undrawable character returns false on the first pass, before any row is written, so its
  // glyph stays zero.
  for (int r = 0; r < 16; ++r) {
    std::uint8_t v;
    switch (c) {
      case 176:
        v = (r % 4 == 0) ? 0x88 : (r % 4 == 2) ? 0x22 : 0x00;
        break;  // light shade
      case 177:
        v = (r % 2 == 0) ? 0xAA : 0x55;
        break;  // medium shade
      case 178:
        v = (r % 2 == 0) ? 0xDD : 0x77;
        break;  // dark shade
      case 219:
        v = 0xFF;
        break;  // full block
      case 220:
        v = r >= 8 ? 0xFF : 0x00;
        break;  // lower half
      case 221:
        v = 0xF0;
        break;  // left half
      case 222:
        v = 0x0F;
        break;  // right half
      case 223:
        v = r < 8 ? 0xFF : 0x00;
        break;  // upper half
      default:
        return false;
    }
    rows[r] = v;
  }
  return true;
}

}  // namespace

bool MakeMainFont(const std::vector<PsfFont>& fonts, std::vector<std::uint8_t>& out,
                  std::vector<int>& missing, std::string& error) {
  namespace ff = platform::fontfile;
  missing.clear();
  for (const PsfFont& font : fonts) {
    if (font.width != ff::kGlyphWidth || font.height != ff::kGlyphHeight) {
      error = "the fonts must have glyphs of 8x16 pixels";
      return false;
    }
    bool anyTable = false;
    // A table whose entries are all empty counts as none, since no character could be found
    // through it.
    for (const auto& u : font.unicode) anyTable = anyTable || !u.empty();
    if (!anyTable) {
      error = "a font has no Unicode table";
      return false;
    }
  }
  if (fonts.empty()) {
    error = "no font given";
    return false;
  }
  // Zero fill makes unfound glyphs blank and clears the header bytes not set below.
  out.assign(ff::kFileSize, 0);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(ff::kMagic[i]);
  out[4] = ff::kGlyphWidth;
  out[5] = ff::kGlyphHeight;
  out[6] = ff::kAscent;
  PutLE16(out.data() + 8, ff::kGlyphCount);
  std::uint8_t* glyphs = out.data() + ff::kHeaderSize;
  for (int c = 0; c < ff::kGlyphCount; ++c) {
    // Glyphs lie in byte order, 16 bytes each: character 65 starts 1040 bytes after the header.
    std::uint8_t* rows = glyphs + c * ff::kGlyphHeight;
    bool done = false;
    for (const PsfFont& font : fonts) {
      for (char32_t u : Candidates(c)) {
        // After the first hit, done turns the remaining lookups into misses. Since fonts are the
        // outer loop, a substitute in an earlier font wins over the exact character in a later
        // one.
        const int g = done ? -1 : FindGlyph(font, u);
        if (g < 0) continue;
        for (int r = 0; r < ff::kGlyphHeight; ++r)
          rows[r] = font.glyphs[static_cast<std::size_t>(g)][r];
        done = true;
      }
    }
    if (!done && !DrawBlock(c, rows)) missing.push_back(c);
  }
  // Covers the glyph bytes only, so it must follow the loop that fills them.
  PutLE16(out.data() + 10, ff::FontChecksum(glyphs, ff::kGlyphCount * ff::kGlyphHeight));
  return true;
}

}  // namespace vxfont
