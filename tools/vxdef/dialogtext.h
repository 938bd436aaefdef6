// Dialog files (about and help texts) for definition authors: plain text in,
// the viewer's line encoding out, and back.
#pragma once

#include <string>
#include <vector>

namespace vxdef {

struct DialogText {
  std::string bytes;                  // the file, lines ended by CR LF
  std::vector<std::string> warnings;  // "LINE: message"
};

// Encodes every line of `text` (LF or CR LF line ends).
DialogText EncodeDialogText(const std::string& text);
// Decodes a dialog file into plain text, lines ended by LF.
std::string DecodeDialogText(const std::string& bytes);

}  // namespace vxdef
