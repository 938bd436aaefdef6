// The tool's own file access on the host: reading sources and definitions,
// writing definitions. The library code above it works on bytes only.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace vxdef {

bool ReadHostFile(const std::string& path, std::string& text);
bool WriteHostFile(const std::string& path, const std::vector<Byte>& bytes);

}  // namespace vxdef
