// The error-line writer: lines appended to ERROR.LOG in the current DOS
// directory. Writing the log never fails loudly: when the file cannot be
// opened or written, the line is lost and the program goes on.
#pragma once

#include <string_view>

#include "common/types.h"

namespace vxconst {

// Set while the writer holds ERROR.LOG open.
extern Boolean ErrorLogOpen;

// Appends `s` and a line end (CR LF). Opens the file at the first line
// (appending to it when it exists) and keeps it open for later lines.
void ErrorLog(std::string_view s);

// Closes ERROR.LOG when the writer holds it. A later ErrorLog opens it again
// and appends, so a report that recreates the file in between keeps its
// lines and the new ones follow it.
void CloseErrorLog();

}  // namespace vxconst
