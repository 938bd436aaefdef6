#include "engine/cmd_programexit.h"

#include "engine/program.h"

namespace vxrun {

// PROGRAMEXIT is followed directly by the procedure's label digits, with no
// argument list. A number beyond the label table names no procedure and
// clears the exit procedure.
void DoProgramExit(int) {
  const Longint label = GetLabel();
  ProgramExit = (label >= 0 && label <= MaxLabels) ? static_cast<Word>(label) : 0;
}

}  // namespace vxrun
