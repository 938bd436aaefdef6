// The message box that StartRun installs for DefError and Show.
#pragma once

#include <vector>

#include "common/types.h"

namespace vxrun {

// Shows the lines in a message box with OK and waits until it is closed.
void MessageBoxLines(const std::vector<String>& lines);

}  // namespace vxrun
