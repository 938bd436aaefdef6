// Script errors: the message box, the error line, the stop flags, and the
// report written at engine shut-down.
#pragma once

#include <string_view>
#include <vector>

#include "common/types.h"

namespace vxrun {

extern String ErrorString;  // text of the current run's last error; empty when none
extern Longint ErrorPC;     // PC when it was reported

// Reports an error at location S1 with text S2: message box, error line,
// stop flags.
void DefError(std::string_view S1, std::string_view S2);
// Records an error and stops the run.
void Error(std::string_view S);
// A one-line message box; records nothing.
void Show(std::string_view S);
// Writes the report of the last run's error as ERROR.LOG (nothing when the
// last run had none). Closes the error-line writer first.
void SaveErrorLog();

// How DefError and Show put their lines on screen and wait for the user.
// StartRun installs the toolkit's message box; headless tools and tests may
// install their own. With none installed the lines are not shown.
using MessageLinesFn = void (*)(const std::vector<String>& lines);
extern MessageLinesFn ShowMessageLines;

}  // namespace vxrun
