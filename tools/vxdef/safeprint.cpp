#include "tools/vxdef/safeprint.h"

namespace vxdef {

std::string EscapeControls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c < 32 && c != '\n' && c != '\t') || c == 127) {
      out += "{" + std::to_string(c) + "}";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vxdef
