/*
 * Orders the collected messages and renders them as text; sorting moves list entries, so indexes
 * or counts taken earlier for Append or Truncate no longer fit afterwards.
 */
#include "tools/vxdef/diag.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "tools/vxdef/safeprint.h"

namespace vxdef {

bool Diagnostics::HasErrors() const {
  for (const auto& d : list_)
    if (d.error) return true;
  return false;
}

void Diagnostics::SortByPosition() {
  std::map<std::string, std::size_t> rank;
  // emplace keeps a file's first rank: messages from b, a, b give b 0 and a 1. The stable sort
  // leaves messages at equal positions in reporting order.
  for (const auto& d : list_) rank.emplace(d.pos.file, rank.size());
  std::stable_sort(list_.begin(), list_.end(), [&](const Diagnostic& a, const Diagnostic& b) {
    return std::tuple(rank[a.pos.file], a.pos.line, a.pos.col) <
           std::tuple(rank[b.pos.file], b.pos.line, b.pos.col);
  });
}

std::string Diagnostics::Format() const {
  std::string out;
  for (const auto& d : list_) {
    out += d.pos.file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.col) + ": ";
    out += d.error ? "error: " : "warning: ";
    // Messages quote the source, which may hold any byte.
    out += EscapeControls(d.text) + "\n";
  }
  return out;
}

}  // namespace vxdef
