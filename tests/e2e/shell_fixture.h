// End-to-end runs of the real vorlix program: a temporary drive C: with the
// program's directory C:\VORLIX, definition files built byte by byte, event
// scripts, and the files and screenshots the run leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/defheader.h"
#include "images/pcxcodec.h"
#include "platform/kit_test_util.h"
#include "platform/palette.h"
#include "support/programs.h"
#include "support/temp_drive.h"

namespace shell_e2e {

namespace fs = std::filesystem;

using vxtest::RunResult;

// An RGB screenshot.
struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool ok() const { return width == 640 && height == 480; }
  // The palette index of the start-up palette with this pixel's colour, or
  // -1 when none of 0..31 has it.
  int StdColor(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    for (int i = 0; i < 32; ++i) {
      const auto& c = platform::palette::kStartupPalette[i];
      if (p[0] == c.r >> 8 && p[1] == c.g >> 8 && p[2] == c.b >> 8) return i;
    }
    return -1;
  }
};

// Token bytes of a small program, written as the store holds them from
// position 1 on (position 0 is never read).
inline std::string MkdirStatement(const std::string& dir) {
  return std::string("\x0f") + "50(\"" + dir + "\")" + "\x11";
}
inline std::string Proc(int label, const std::string& body) {
  return std::string("\x0c\x24") + std::to_string(label) + body + "\x0c\x25";
}

class ShellTest : public ::testing::Test {
 protected:
  vxtest::TempDrive temp_{"vx_shell"};
  fs::path root = temp_.root();  // drive C:
  fs::path vx;                   // C:\VORLIX, the program's directory

  void SetUp() override {
    vx = root / "VORLIX";
    fs::create_directories(vx);
    fs::copy_file(fs::path(VX_ASSETS_DIR) / "MAINFONT.DAT", vx / "MAINFONT.DAT");
    // Later starts: the logo has been shown.
    Write("FIRST.TMP", std::string(255, '\0'));
  }
  // Files relative to C:\VORLIX (or to C:\ with a leading '/').
  fs::path P(const std::string& rel) const {
    return rel.starts_with("/") ? root / rel.substr(1) : vx / rel;
  }
  void Write(const std::string& rel, const std::string& bytes) const {
    fs::create_directories(P(rel).parent_path());
    std::ofstream f(P(rel), std::ios::binary);
    f << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(P(rel), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) const { return fs::exists(P(rel)); }

  // A definition file: the 45 title bytes, one unread byte, the header, the
  // program scrambled as the engine reads it.
  static std::string DefBytes(const std::string& title, const vxrun::DEFHeaderT& h,
                              const std::string& program) {
    std::string f(vxrun::kProgramOffset, '\0');
    for (std::size_t i = 0; i < title.size() && i < 45; ++i) f[i] = title[i];
    Byte raw[vxrun::kHeaderSize];
    vxrun::EncodeDefHeader(h, raw);
    for (int i = 0; i < vxrun::kHeaderSize; ++i)
      f[vxrun::kHeaderOffset + i] = static_cast<char>(raw[i]);
    const std::string store = std::string(1, '\0') + program + "\x1b";
    for (std::size_t j = 0; j < store.size(); ++j) {
      f += static_cast<char>(static_cast<Byte>(store[j]) ^ static_cast<Byte>(j & 255));
    }
    return f;
  }
  // A definition of a game in C:\GAMES\<dir> (created with its GAME.EXE).
  void GameDef(const std::string& name, const std::string& title, const std::string& dir,
               Longint flags = 4, const std::string& program = "", const std::string& params = "") {
    vxrun::DEFHeaderT h;
    h.ProgramName = "GAME.EXE";
    h.ProgramNameC = "GAME.EXE";
    h.DefaultDir = "\\GAMES\\" + dir;
    h.LastDir = "C:\\GAMES\\" + dir + "\\";
    h.Parameters = params;
    h.Flags = flags;
    Write("/GAMES/" + dir + "/GAME.EXE", "MZ");
    Write("DEF/" + name + ".DEF", DefBytes(title, h, program));
  }
  // A one-colour picture (an icon), 22 by 22 unless told.
  void Icon(const std::string& rel, Byte color, int w = 22, int h = 22) const {
    std::vector<Byte> px(static_cast<std::size_t>(w * h), color);
    std::vector<Byte> pal(768, 0);
    const std::vector<Byte> f = pcxlab::EncodePicture8(px.data(), w, h, pal.data());
    Write(rel, std::string(f.begin(), f.end()));
  }

  // Runs vorlix in C:\VORLIX with the event script (several starts: several
  // scripts separated by "\n---\n" are not supported; one start a call).
  RunResult Run(const std::string& script, const std::string& args = "LDCKYZBUA",
                const std::string& env = "") const {
    Write("events.txt", script);
    const std::string cmd = "cd '" + vx.string() +
                            "' && VX_VIDEO=headless VX_DRIVES='C=" + root.string() +
                            "' VX_EVENTS='" + (vx / "events.txt").string() + "' " + env +
                            " '" VX_BINARY_DIR "/vorlix' " + args;
    return vxtest::RunShell(cmd, root);
  }

  Shot LoadShot(const std::string& rel) const {
    Shot s;
    int w = 0, h = 0;
    if (!kittest::ReadPng(P(rel).string(), w, h, s.rgb)) return Shot{};
    s.width = w;
    s.height = h;
    return s;
  }
};

// The six lines of RUNPROG.BAT, split at CR LF.
inline std::vector<std::string> BatchLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace shell_e2e
