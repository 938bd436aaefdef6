// Reading VX.CFG is kept apart from the parser so that the parser has no
// file dependency.
#include <vector>

#include "config/config.h"
#include "platform/dos.h"

namespace config {

void ReadConfig() {
  std::vector<Byte> data;
  if (platform::dos::ReadFile("VX.CFG", data) != platform::dos::kOk) return;
  // Lines end in CR LF; a lone CR or LF ends a line too, and Ctrl+Z ends a
  // DOS text file.
  std::string line;
  bool pendingCr = false;
  for (Byte b : data) {
    if (b == 26) break;
    if (b == '\n' && pendingCr) {
      pendingCr = false;
      continue;
    }
    pendingCr = false;
    if (b == '\r' || b == '\n') {
      SetVXEnv(line);
      line.clear();
      pendingCr = b == '\r';
      continue;
    }
    line.push_back(static_cast<char>(b));
  }
  if (!line.empty()) SetVXEnv(line);
}

}  // namespace config
