// vxdef run: runs a definition file as ENHANCE runs it, without the menu.
#pragma once

#include <string>

namespace vxdef {

// `file` names NAME.DEF on a mapped DOS drive (a path relative to the
// current directory, or a DOS path). Returns the exit code.
int RunDefinition(const std::string& file);

}  // namespace vxdef
