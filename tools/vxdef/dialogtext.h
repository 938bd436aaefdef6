// Dialog files (about and help texts) for definition authors: plain text in,
// the viewer's line encoding out, and back.
#pragma once

#include <string>
#include <vector>

namespace vxdef {

struct DialogText {
  std::string bytes;                  // the file, lines ended by CR LF
  std::vector<std::string> warnings;  // "LINE: message"
  // "LINE:COL: message": characters whose stored byte the viewer would read
  // as a line end or the end of the text. With any, `bytes` must not be used.
  std::vector<std::string> errors;
};

// Encodes every line of `text` (LF or CR LF line ends), each cut at the 80
// characters the viewer shows.
DialogText EncodeDialogText(const std::string& text);
// Decodes a dialog file into plain text, lines ended by LF. As in the
// viewer, a byte 26 ends the text.
std::string DecodeDialogText(const std::string& bytes);

}  // namespace vxdef
