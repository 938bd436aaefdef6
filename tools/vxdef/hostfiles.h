// The tool's own file access on the host: reading sources and definitions,
// writing definitions. The library code above it works on bytes only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/types.h"

namespace vxdef {

// Sources, definitions and texts are small; a larger file is refused rather
// than read until memory runs out (a device such as /dev/zero never ends).
constexpr std::size_t kMaxInputBytes = 16u << 20;
// Save files that scan compares may be larger.
constexpr std::size_t kMaxSaveBytes = 512u << 20;

// Reads a regular file of at most `limit` bytes. On failure `why` (when
// given) says what was wrong: missing, a directory, not a regular file, too
// large, unreadable.
bool ReadHostFile(const std::string& path, std::string& text, std::string* why,
                  std::size_t limit = kMaxInputBytes);
inline bool ReadHostFile(const std::string& path, std::string& text) {
  return ReadHostFile(path, text, nullptr);
}
// The compiler's reader of sources (the file itself and its INCLUDE files):
// on failure `text` holds the reason, for the message.
bool ReadHostSource(const std::string& path, std::string& text);
// Reads an input file named on the command line; on failure prints
// "vxdef: cannot read PATH: reason" and gives false.
bool ReadInputFile(const std::string& path, std::string& text, std::size_t limit = kMaxInputBytes);
bool WriteHostFile(const std::string& path, const std::vector<Byte>& bytes);

}  // namespace vxdef
