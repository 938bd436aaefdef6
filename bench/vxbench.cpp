// The benchmark driver that run.sh times as a whole process:
//   vxbench count N | text N        the interpreter's loops, run once
//   vxbench modal DIR N             N rounds of SaveScrn then LoadScrn of the screen
//   vxbench defs DIR N FONT         DIR/VORLIX with N definitions (FIRST.TMP present)
//   vxbench tree DIR TOP PER        TOP directories of PER subdirectories each
//   vxbench search DIR              the game search over DIR as drive C: (no game there)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gamesearch.h"
#include "engine/vxrun.h"
#include "loops.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"

namespace {

namespace fs = std::filesystem;
namespace kit = platform::kit;

int Usage() {
  std::fputs(
      "usage: vxbench count N | text N | modal DIR N | defs DIR N FONT | tree DIR TOP PER"
      " | search DIR\n",
      stderr);
  return 2;
}

bool OpenScreen() {
  String error;
  if (vxbutton::StartG(0, error)) return true;
  std::fprintf(stderr, "vxbench: %s\n", error.str().c_str());
  return false;
}

int Modal(const std::string& dir, long rounds) {
  if (!vxbench::MapDrive(dir, dir) || !OpenScreen()) return 1;
  // A busy screen, so that the picture is not one long run of a colour.
  for (int y = 0; y < 480; y += 6)
    for (int x = 0; x < 640; x += 10) {
      kit::PenColor((x / 10 + y / 6) % 128);
      kit::PaintRect(kit::rect{static_cast<Integer>(x), static_cast<Integer>(y),
                               static_cast<Integer>(x + 6), static_cast<Integer>(y + 3)});
    }
  kit::MoveTo(100, 100);
  kit::DrawString("Vorlix screen bench");
  const kit::grafPort* screen = kit::ScreenPort();
  auto pixels = [screen] {
    std::vector<Byte> px;
    for (int y = 0; y < screen->height; ++y)
      px.insert(px.end(), screen->pixels + y * screen->rowBytes,
                screen->pixels + y * screen->rowBytes + screen->width);
    return px;
  };
  const std::vector<Byte> before = pixels();
  for (long i = 0; i < rounds; ++i) {
    vxbutton::SaveScrn("C:\\SCREEN.PCX");
    vxbutton::LoadScrn("C:\\SCREEN.PCX");
  }
  // A round trip that lost pixels would make the figure meaningless.
  const bool same = pixels() == before;
  vxbutton::StopG();
  if (!same) {
    std::fputs("vxbench: the screen did not come back as it was saved\n", stderr);
    return 1;
  }
  return 0;
}

int Defs(const std::string& dir, long n, const std::string& font) {
  const fs::path vx = fs::path(dir) / "VORLIX";
  fs::create_directories(vx / "DEF");
  fs::copy_file(font, vx / "MAINFONT.DAT", fs::copy_options::overwrite_existing);
  std::ofstream(vx / "FIRST.TMP", std::ios::binary) << std::string(255, '\0');
  std::ofstream(vx / "events.txt") << "# nothing: the run ends at its first event poll\n";
  for (long i = 0; i < n; ++i) {
    vxrun::DEFHeaderT h;
    h.ProgramName = "GAME.EXE";
    h.ProgramNameC = "GAME.EXE";
    h.DefaultDir = "\\GAMES\\G" + std::to_string(i);
    std::string f(vxrun::kProgramOffset, '\0');
    const std::string title = "Benchmark game number " + std::to_string(i);
    f.replace(0, title.size(), title);
    Byte raw[vxrun::kHeaderSize];
    vxrun::EncodeDefHeader(h, raw);
    for (int k = 0; k < vxrun::kHeaderSize; ++k)
      f[static_cast<std::size_t>(vxrun::kHeaderOffset + k)] = static_cast<char>(raw[k]);
    // A small scrambled program: position 0, then the end of the program.
    const Byte store[] = {0, 0x1b};
    for (std::size_t j = 0; j < sizeof store; ++j)
      f += static_cast<char>(store[j] ^ static_cast<Byte>(j & 255));
    char name[32];
    std::snprintf(name, sizeof name, "G%05ld.DEF", i);
    std::ofstream(vx / "DEF" / name, std::ios::binary) << f;
  }
  return 0;
}

int Tree(const std::string& dir, long top, long per) {
  for (long t = 0; t < top; ++t)
    for (long p = 0; p < per; ++p)
      // Names built by appending: g++ 12 warns wrongly (-Wrestrict) about
      // "T" + std::to_string(t) at -O3.
      fs::create_directories(fs::path(dir) / std::string("T").append(std::to_string(t)) /
                             std::string("D").append(std::to_string(p)));
  return 0;
}

int Search(const std::string& dir) {
  if (!vxbench::MapDrive(dir, dir) || !OpenScreen()) return 1;
  vxrun::DEFHeader = vxrun::DEFHeaderT{};
  vxrun::DEFHeader.ProgramNameC = "NOGAME.EXE";
  vxrun::ScanAbort = vxrun::WriteDirToScreen = false;
  vxrun::ScanForProgram("C:\\");
  vxbutton::StopG();
  if (!vxrun::DEFHeader.LastDir.empty()) {
    std::fputs("vxbench: the search found a game that is not there\n", stderr);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string cmd = argv[1];
  auto num = [&](int i) { return i < argc ? std::atol(argv[i]) : 0L; };
  if (cmd == "count" || cmd == "text") {
    const long n = num(2);
    vxbench::RunTokens(cmd == "count" ? vxbench::CountLoop(n) : vxbench::TextLoop(n));
    if (vxrun::GetNum(1) != n) {
      std::fputs("vxbench: the loop counted wrongly\n", stderr);
      return 1;
    }
    return 0;
  }
  if (cmd == "modal" && argc == 4) return Modal(argv[2], num(3));
  if (cmd == "defs" && argc == 5) return Defs(argv[2], num(3), argv[4]);
  if (cmd == "tree" && argc == 5) return Tree(argv[2], num(3), num(4));
  if (cmd == "search" && argc == 3) return Search(argv[2]);
  return Usage();
}
