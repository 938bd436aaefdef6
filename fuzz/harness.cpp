/*
 * Keeps one scratch directory per process and turns it into the drives, files and headless
 * graphics that the entries run on. PrepareDrives has to come before PutFile and StartGraphics,
 * because it empties and rebuilds the tree they write into. StartGraphics puts a generated font on
 * drive C: and resets the kit, query and colour state before it starts the toolkit.
 * CheckOutsideUntouched compares the unmapped folder with what PrepareDrives left there.
 */
#include "fuzz/harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/config.h"
#include "config/vxquery.h"
#include "platform/dos.h"
#include "platform/font_format.h"
#include "platform/kit.h"
#include "toolkit/graphics.h"

namespace vxfuzz {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSecret = "must stay as it is\n";

struct Scratch {
  fs::path base;
  Scratch() {
    // Memory-backed when the host has it: every input restocks the tree.
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path dir = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    std::string tmpl = (dir / "vxfuzz-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) {
      std::perror("vxfuzz: mkdtemp");
      std::abort();
    }
    base = tmpl;
    // Programs run under the fuzzer never reach a real DOSBox.
    setenv("VX_DOSBOX", (base / "no-dosbox").c_str(), 1);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

// Made on first use and removed at a normal exit; abort runs no destructors, so the tree is left
// behind after a finding.
Scratch& S() {
  static Scratch s;
  return s;
}

// Makes no parent folders and reports no failure: a name under a missing folder writes nothing.
void WriteHost(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::vector<std::uint8_t> Font() {
  namespace ff = platform::fontfile;
  std::vector<std::uint8_t> f(ff::kFileSize, 0);
  std::copy(ff::kMagic, ff::kMagic + 4, f.begin());
  f[4] = ff::kGlyphWidth;
  f[5] = ff::kGlyphHeight;
  f[6] = ff::kAscent;
  PutLE16(&f[8], ff::kGlyphCount);
  std::uint8_t* glyphs = &f[ff::kHeaderSize];
  // Rows 3 to 11 get a pattern mixed from character and row, and the others stay blank: character
  // 65 has 65 ^ 87 = 22 in row 3.
  for (int c = 0; c < ff::kGlyphCount; ++c)
    for (int row = 3; row < 12; ++row)
      glyphs[c * ff::kGlyphHeight + row] = static_cast<std::uint8_t>(c ^ (row * 29));
  // Taken over the finished glyphs, so it must follow the loop.
  PutLE16(&f[10], ff::FontChecksum(glyphs, ff::kGlyphCount * ff::kGlyphHeight));
  return f;
}

}  // namespace

std::string BaseDir() {
  return S().base.string();
}

void PrepareDrives() {
  const fs::path& base = S().base;
  std::error_code ec;
  // remove_all deletes the symbolic links in drive C: without following them.
  for (const char* d : {"c", "d", "outside"}) fs::remove_all(base / d, ec);
  fs::create_directories(base / "c" / "GAMES" / "SUB", ec);
  fs::create_directories(base / "c" / "DEF", ec);
  fs::create_directories(base / "c" / "BGP", ec);
  fs::create_directories(base / "d" / "CDDIR", ec);
  fs::create_directories(base / "outside", ec);
  WriteHost(base / "outside" / "SECRET.TXT", kSecret);
  WriteHost(base / "c" / "GAMES" / "SAVE1.DAT", std::string(40, '\x07'));
  WriteHost(base / "c" / "README", "read me\r\n");
  WriteHost(base / "c" / "long file name.txt", "long\r\n");
  WriteHost(base / "d" / "CDDIR" / "DATA.BIN", "cd data");
  fs::create_directory_symlink(base / "outside", base / "c" / "LINK", ec);
  fs::create_symlink(base / "outside" / "SECRET.TXT", base / "c" / "FLINK", ec);
  // The relative target is resolved from c/GAMES, so two steps up lead to the base directory.
  fs::create_directory_symlink("../../outside", base / "c" / "GAMES" / "UP", ec);

  std::vector<platform::dos::Drive> drives(2);
  drives[0].letter = 'C';
  drives[0].hostRoot = (base / "c").string();
  drives[1].letter = 'D';
  drives[1].hostRoot = (base / "d").string();
  drives[1].kind = platform::dos::DriveKind::CD;
  drives[1].label = "FUZZCD";
  std::string error;
  if (!platform::dos::SetDrives(drives, drives[0].hostRoot, error)) {
    std::fprintf(stderr, "vxfuzz: %s\n", error.c_str());
    std::abort();
  }
}

void CheckOutsideUntouched() {
  const fs::path out = S().base / "outside";
  std::error_code ec;
  int n = 0;
  for (const auto& e : fs::directory_iterator(out, ec)) {
    (void)e;
    ++n;
  }
  std::ifstream in(out / "SECRET.TXT", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Exactly one entry with the original text is expected: an added, deleted or rewritten file
  // aborts, as does a folder that cannot be opened.
  if (ec || n != 1 || text != kSecret) {
    std::fprintf(stderr, "vxfuzz: a file outside the mapped drives was changed\n");
    std::abort();
  }
}

void PutFile(std::string_view name, const void* data, std::size_t size) {
  WriteHost(S().base / "c" / std::string(name),
            std::string_view(static_cast<const char*>(data), size));
}

bool StartGraphics() {
  const std::vector<std::uint8_t> font = Font();
  PutFile("MAINFONT.DAT", font.data(), font.size());
  platform::kit::ResetForTests(platform::kit::Backend::Headless);
  vxquery::ResetQuery();
  config::ResetColData();
  String error;
  if (!vxbutton::StartG(0, error)) return false;
  vxbutton::InitGrayScale();
  return true;
}

void StopGraphics() {
  vxbutton::StopG();
}

}  // namespace vxfuzz
