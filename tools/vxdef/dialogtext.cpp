/*
 * Converts dialog text line by line between plain form and the viewer's encoding. Both directions
 * share one splitter, but encoding checks the coded bytes for values that would act as line or
 * text ends, while decoding first cuts at byte 26. Problems come back as messages, and the bytes
 * are built even then.
 */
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
  // A final line without LF still counts, but a trailing LF opens no extra line: "a\n\n" gives "a"
  // and one empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

DialogText EncodeDialogText(const std::string& text) {
  constexpr std::size_t kShown = 80;  // the viewer reads no more of a line
  DialogText out;
  int n = 0;
  for (std::string line : Lines(text)) {
    ++n;
    if (line.size() > kShown) {
      out.warnings.push_back(std::to_string(n) +
                             ": longer than 80 characters: cut at 80, as the viewer shows no more");
      // Cutting before encoding keeps the dropped characters out of the error check below.
      line.resize(kShown);
    }
    const std::string coded = vxrun::EncodeLine(line).str();
    // The viewer ends a line at byte 10 and the whole text at byte 26, and a
    // line's last byte 13 would be taken for its line end.
    for (std::size_t i = 0; i < coded.size(); ++i) {
      const auto b = static_cast<unsigned char>(coded[i]);
      const bool last = i + 1 == coded.size();
      if (b != 10 && b != 26 && !(b == 13 && last)) continue;
      out.errors.push_back(std::to_string(n) + ":" + std::to_string(i + 1) + ": character " +
                           std::to_string(static_cast<unsigned char>(line[i])) +
                           " cannot stand in column " + std::to_string(i + 1) +
                           ": stored there it " +
                           (b == 26 ? "ends the whole text" : "ends the line") +
                           " in the viewer; move it to another column");
    }
    out.bytes += coded;
    out.bytes += "\r\n";
  }
  return out;
}

std::string DecodeDialogText(const std::string& bytes) {
  std::string out;
  // Without a byte 26, find gives npos and substr keeps the whole input.
  for (const std::string& line : Lines(bytes.substr(0, bytes.find('\x1a')))) {
    out += vxrun::UnEncodeLine(line.substr(0, 255)).str();
    out += '\n';
  }
  return out;
}

}  // namespace vxdef
