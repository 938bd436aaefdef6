#include "tools/vxdef/diag.h"

namespace vxdef {

bool Diagnostics::HasErrors() const {
  for (const auto& d : list_)
    if (d.error) return true;
  return false;
}

std::string Diagnostics::Format() const {
  std::string out;
  for (const auto& d : list_) {
    out += d.pos.file + ":" + std::to_string(d.pos.line) + ":" + std::to_string(d.pos.col) + ": ";
    out += d.error ? "error: " : "warning: ";
    out += d.text + "\n";
  }
  return out;
}

}  // namespace vxdef
