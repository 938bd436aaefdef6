/*
 * Links program positions to source lines through the statement records of a compiled program.
 * StatementAt looks up one position, while ListingWithSource goes through a whole listing and
 * appends the source place to each statement line it can match.
 */
#include "tools/vxdef/where.h"

#include <algorithm>
#include <cctype>

#include "tools/vxdef/safeprint.h"

namespace vxdef {
namespace {

// Text that ends in a line feed yields one more, empty, line, and empty text yields a single empty
// line. ListingWithSource allows for this at its end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    at = end + 1;
  }
  return out;
}

std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

const StmtRecord* StatementAt(const Compiled& c, long long pc) {
  if (pc < 1 || pc >= static_cast<long long>(c.program.size())) return nullptr;
  const StmtRecord* best = nullptr;
  // Looks at every record, so they need not be sorted; of several at one position the last
  // recorded wins.
  for (const auto& s : c.statements)
    if (s.pos <= pc && (!best || s.pos >= best->pos)) best = &s;
  return best;
}

std::string ListingWithSource(const std::string& listing, const Compiled& c,
                              const std::map<std::string, std::string>& sources) {
  std::map<std::string, std::vector<std::string>> lines;
  for (const auto& [name, text] : sources) lines[name] = Lines(text);
  // The first statement recorded at a position is the one the listing shows.
  std::map<int, const StmtRecord*> at;
  // emplace leaves an existing key alone, which is what keeps the first record.
  for (const auto& s : c.statements) at.emplace(s.pos, &s);
  std::string out;
  for (const std::string& line : Lines(listing)) {
    out += line;
    // Statement lines start with the position, right-aligned in 6 columns.
    if (line.size() > 8 && line.substr(6, 2) == "  " &&
        std::isdigit(static_cast<unsigned char>(line[5])) && line.find_first_not_of(' ') < 6) {
      const int pos = std::stoi(line.substr(0, 6));
      auto it = at.find(pos);
      if (it != at.end()) {
        const SrcPos& src = it->second->src;
        std::string text;
        auto f = lines.find(src.file);
        // Without the source text, or with a line number outside it, the comment still gives file
        // and line.
        if (f != lines.end() && src.line >= 1 && src.line <= static_cast<int>(f->second.size()))
          text = Trimmed(f->second[static_cast<std::size_t>(src.line - 1)]);
        // Comments line up at column 44; a listing line that long or longer gets one space
        // instead.
        const std::size_t pad = line.size() < 44 ? 44 - line.size() : 1;
        out += std::string(pad, ' ') + "; " + src.file + ":" + std::to_string(src.line) +
               (text.empty() ? "" : ": " + EscapeControls(text));
      }
    }
    out += "\n";
  }
  // Lines() gives one more empty line after the last line end.
  if (out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
  return out;
}

}  // namespace vxdef
