// Reading the shell's text files (EXTRA.DOC) line by line.
#pragma once

#include <string_view>
#include <vector>

#include "common/types.h"

namespace shell {

// The lines of a text file: ends at CR LF or LF, a lone CR ends a line too,
// Ctrl+Z ends the text; each line cut to 255 characters. False when the file
// cannot be read.
bool ReadTextLines(std::string_view path, std::vector<String>& lines);

}  // namespace shell
