// Source positions and the diagnostics the compiler collects. Every message
// carries the file, line and column it is about, so the tool can print
// FILE:LINE:COL: message for each one.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vxdef {

struct SrcPos {
  std::string file;
  int line = 0;
  int col = 0;
};

struct Diagnostic {
  SrcPos pos;
  bool error = true;  // false: a warning, the definition is still written
  std::string text;
};

class Diagnostics {
 public:
  void Error(const SrcPos& p, std::string text) {
    list_.push_back({p, true, std::move(text)});
    ++errorLines_[{p.file, p.line}];
  }
  // Whether an error was reported on that line already.
  bool ErrorOnLine(const SrcPos& p) const { return errorLines_.count({p.file, p.line}) > 0; }
  void Warning(const SrcPos& p, std::string text) { list_.push_back({p, false, std::move(text)}); }
  bool HasErrors() const;
  // Adds to the text of message i.
  void Append(std::size_t i, const std::string& more) {
    if (i < list_.size()) list_[i].text += more;
  }
  // Forgets the messages after the first n (a parse that is tried again).
  void Truncate(std::size_t n) {
    while (list_.size() > n) {
      const Diagnostic& d = list_.back();
      if (d.error) {
        auto it = errorLines_.find({d.pos.file, d.pos.line});
        if (it != errorLines_.end() && --it->second == 0) errorLines_.erase(it);
      }
      list_.pop_back();
    }
  }
  const std::vector<Diagnostic>& List() const { return list_; }
  // Puts the messages in source order: by line and column within a file,
  // files in the order their first message came.
  void SortByPosition();
  // One line per message: FILE:LINE:COL: error: text (or warning: text).
  std::string Format() const;

 private:
  std::vector<Diagnostic> list_;
  std::map<std::pair<std::string, int>, int> errorLines_;  // errors by file and line
};

}  // namespace vxdef
