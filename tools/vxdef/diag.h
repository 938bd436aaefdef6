// Source positions and the diagnostics the compiler collects. Every message
// carries the file, line and column it is about, so the tool can print
// FILE:LINE:COL: message for each one.
#pragma once

#include <string>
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
  void Error(const SrcPos& p, std::string text) { list_.push_back({p, true, std::move(text)}); }
  void Warning(const SrcPos& p, std::string text) { list_.push_back({p, false, std::move(text)}); }
  bool HasErrors() const;
  // Forgets the messages after the first n (a parse that is tried again).
  void Truncate(std::size_t n) {
    if (n < list_.size()) list_.resize(n);
  }
  const std::vector<Diagnostic>& List() const { return list_; }
  // Puts the messages in source order: by line and column within a file,
  // files in the order their first message came.
  void SortByPosition();
  // One line per message: FILE:LINE:COL: error: text (or warning: text).
  std::string Format() const;

 private:
  std::vector<Diagnostic> list_;
};

}  // namespace vxdef
