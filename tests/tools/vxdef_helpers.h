// Shared helpers of the vxdef tests: compiling from texts held in memory and
// reading the listing back.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tools/vxdef/compiler.h"
#include "tools/vxdef/disasm.h"

namespace vxdef_test {

// Compiles `src` as "main.vxs"; `files` holds what INCLUDE lines may read.
inline vxdef::Compiled CompileText(const std::string& src,
                                   const std::map<std::string, std::string>& files = {}) {
  return vxdef::Compile("main.vxs", src, [files](const std::string& path, std::string& text) {
    auto it = files.find(path);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  });
}

struct Dumped {
  vxdef::Compiled compiled;
  vxdef::Listing listing;
  std::map<int, std::string> lines;  // position -> statement text, indentation removed
};

// Compiles (which must succeed), lists the result and checks that the
// listing shows a statement at exactly the positions the compiler recorded.
inline Dumped CompileAndDump(const std::string& src) {
  Dumped d;
  d.compiled = CompileText(src);
  EXPECT_FALSE(d.compiled.diag.HasErrors()) << d.compiled.diag.Format() << "in:\n" << src;
  d.listing = vxdef::Disassemble(vxdef::DefFileBytes(d.compiled));
  EXPECT_TRUE(d.listing.damage.empty()) << d.listing.text;
  std::vector<int> recorded;
  for (const auto& s : d.compiled.statements) recorded.push_back(s.pos);
  EXPECT_EQ(recorded, d.listing.positions) << d.listing.text;
  std::size_t at = 0;
  const std::string& t = d.listing.text;
  while (at < t.size()) {
    const std::size_t end = t.find('\n', at);
    const std::string line = t.substr(at, end - at);
    at = end == std::string::npos ? t.size() : end + 1;
    if (line.size() > 8 && line[6] == ' ' && line[7] == ' ' && line.find_first_not_of(' ') < 6 &&
        std::isdigit(static_cast<unsigned char>(line[5]))) {
      std::string text = line.substr(8);
      text.erase(0, text.find_first_not_of(' '));
      d.lines[std::stoi(line.substr(0, 6))] = text;
    }
  }
  return d;
}

// The listed statements in order, without positions.
inline std::vector<std::string> Statements(const Dumped& d) {
  std::vector<std::string> out;
  for (const auto& [pos, text] : d.lines) out.push_back(text);
  return out;
}

}  // namespace vxdef_test
