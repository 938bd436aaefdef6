// Text from a file that is about to reach a terminal: control bytes in it
// could move the cursor, retitle the window or ring the bell, so they are
// shown as their code in braces ({27}), the way dump shows them.
#pragma once

#include <string>

namespace vxdef {

// Every byte below 32 except line feed and tab, and 127, becomes {CODE}.
std::string EscapeControls(const std::string& text);

}  // namespace vxdef
