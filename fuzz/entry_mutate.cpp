// Fuzz entries for damaged definitions: good definitions (the demo
// definitions and the committed definition seeds) with one to three program
// bytes changed, run as ENHANCE runs them; and token programs run once in
// each cache mode, whose whole run states must agree.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/decoded.h"
#include "engine/defheader.h"
#include "engine/expr.h"
#include "engine/vxrun.h"
#include "fuzz/differential.h"
#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "platform/kit.h"
#include "tools/vxdef/compiler.h"

namespace vxfuzz {

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The good definitions, loaded once: the demo sources compiled, then the
// committed definition seeds.
const std::vector<std::vector<std::uint8_t>>& Seeds() {
  static const std::vector<std::vector<std::uint8_t>> seeds = [] {
    std::vector<std::vector<std::uint8_t>> out;
    const fs::path src(VX_SOURCE_DIR);
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(src / "demo" / "defs", ec))
      if (e.path().extension() == ".VXS") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      const std::vector<std::uint8_t> text = ReadAll(f);
      const vxdef::Compiled c =
          vxdef::Compile(f.filename().string(), std::string(text.begin(), text.end()),
                         [](const std::string&, std::string&) { return false; });
      if (!c.diag.HasErrors()) out.push_back(vxdef::DefFileBytes(c));
    }
    files.clear();
    for (const auto& e : fs::directory_iterator(src / "fuzz" / "corpus" / "definition", ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::vector<std::uint8_t> d = ReadAll(f);
      if (d.size() > static_cast<std::size_t>(vxrun::kProgramOffset) + 1) out.push_back(d);
    }
    if (out.empty()) {
      std::fprintf(stderr, "vxfuzz: no definitions to mutate under %s\n", src.c_str());
      std::abort();
    }
    return out;
  }();
  return seeds;
}

}  // namespace

int FuzzMutation(const std::uint8_t* data, std::size_t size) {
  // Byte 0 picks the definition; then up to three changes of three bytes
  // each: a program position (two bytes, modulo the program's length) and
  // the new token byte there.
  if (size < 1) return 0;
  const auto& seeds = Seeds();
  std::vector<std::uint8_t> file = seeds[data[0] % seeds.size()];
  const std::size_t length = file.size() - vxrun::kProgramOffset;
  for (std::size_t at = 1, n = 0; at + 3 <= size && n < 3; at += 3, ++n) {
    const std::size_t j = (static_cast<std::size_t>(data[at]) << 8 | data[at + 1]) % length;
    // The store is scrambled by position: byte j holds token ^ (j & 255).
    file[vxrun::kProgramOffset + j] = static_cast<std::uint8_t>(data[at + 2] ^ (j & 255));
  }
  RunDefinitionFile(std::move(file));
  return 0;
}

int FuzzDifferential(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!SameInEveryCacheMode(std::vector<Byte>(data, data + size), why)) {
    std::fprintf(stderr, "vxfuzz: the cache modes disagree: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace vxfuzz
