// vxfont MAINFONT.DAT FONT.psf[.gz]...: makes the program's font file (code
// page 437, 8x16 glyphs) from console fonts; each character comes from the
// first font that has it.
#include <cstdio>
#include <fstream>

#include "psf.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vxfont MAINFONT.DAT FONT.psf[.gz]...\n");
    return 2;
  }
  std::vector<vxfont::PsfFont> fonts;
  std::string error;
  // Order on the command line is priority order: MakeMainFont searches the vector from the front.
  // One unreadable or damaged font stops the run.
  for (int i = 2; i < argc; ++i) {
    std::vector<std::uint8_t> data;
    vxfont::PsfFont font;
    if (!vxfont::ReadFontFile(argv[i], data, error) || !vxfont::ParsePsf(data, font, error)) {
      std::fprintf(stderr, "vxfont: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    fonts.push_back(std::move(font));
  }
  std::vector<std::uint8_t> out;
  std::vector<int> missing;
  if (!vxfont::MakeMainFont(fonts, out, missing, error)) {
    std::fprintf(stderr, "vxfont: %s\n", error.c_str());
    return 1;
  }
  // Missing characters are only a warning; the file is still written and the exit code stays 0.
  if (!missing.empty()) {
    std::fprintf(stderr, "vxfont: %zu characters of code page 437 are in no font (left blank):",
                 missing.size());
    for (int c : missing) std::fprintf(stderr, " %d", c);
    std::fprintf(stderr, "\n");
  }
  // Opened only once the whole image is built, so an earlier failure leaves an existing output
  // file untouched.
  std::ofstream f(argv[1], std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  // Closing flushes the buffer, so the check below also catches errors that appear only then.
  f.close();
  if (!f) {
    std::fprintf(stderr, "vxfont: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
