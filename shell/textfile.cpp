/*
 * Loads the whole file, then cuts it into lines in one pass; the result is emptied first, so a
 * failed read leaves no old lines.
 */
#include "shell/textfile.h"

#include "platform/dos.h"

namespace shell {

bool ReadTextLines(std::string_view path, std::vector<String>& lines) {
  lines.clear();
  std::vector<Byte> data;
  if (platform::dos::ReadFile(path, data) != platform::dos::kOk) return false;
  std::string line;
  bool open = false;  // a line has begun that no line end closed yet
  for (std::size_t i = 0; i < data.size(); ++i) {
    const Byte c = data[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      lines.emplace_back(line);
      line.clear();
      open = false;
      continue;
    }
    line += static_cast<char>(c);
    open = true;
  }
  // Keeps a last line without a line end; "A" and "A CR LF" both give one line.
  if (open) lines.emplace_back(line);
  return true;
}

}  // namespace shell
