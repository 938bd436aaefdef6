// vxdef info: what a definition touches, for a user deciding whether to
// trust one: the header, every file name it gives a command, every command
// that changes or removes files or runs programs, and the page fields.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace vxdef {

// The report for a whole definition file (never fails: a damaged file is
// reported as far as it can be read, with its damage).
std::string DefinitionInfo(const std::vector<Byte>& file);

// The text of a listed argument when it is one literal text ("\"A.DAT\""
// gives A.DAT); false for anything computed.
bool LiteralText(const std::string& listed, std::string& text);

}  // namespace vxdef
