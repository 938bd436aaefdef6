// PROGRAMEXIT: names the procedure that runs when the script run ends.
#pragma once

namespace vxrun {

void DoProgramExit(int selector);

}  // namespace vxrun
