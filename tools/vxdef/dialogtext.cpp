#include "tools/vxdef/dialogtext.h"

#include "engine/dialogs.h"

namespace vxdef {

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

DialogText EncodeDialogText(const std::string& text) {
  DialogText out;
  int n = 0;
  for (const std::string& line : Lines(text)) {
    ++n;
    // The viewer reads the first 80 characters of a line and no more.
    if (line.size() > 80)
      out.warnings.push_back(std::to_string(n) +
                             ": longer than 80 characters; the rest is not shown");
    out.bytes += vxrun::EncodeLine(line.substr(0, 255)).str();
    out.bytes += "\r\n";
  }
  return out;
}

std::string DecodeDialogText(const std::string& bytes) {
  std::string out;
  for (const std::string& line : Lines(bytes)) {
    out += vxrun::UnEncodeLine(line.substr(0, 255)).str();
    out += '\n';
  }
  return out;
}

}  // namespace vxdef
