// Dispatch of the built-in commands.
#include "engine/commands.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/program.h"

namespace vxrun {

void HandleCommand(Longint n) {
  // The compiler writes no number outside the table; one found there is a
  // damaged program.
  if (n < 0 || n >= cmd::Count) {
    DefError("HandleCommand", "Unknown Command");
    return;
  }
  // Once the run is stopping, a command does nothing: with its arguments
  // unread it would act on what it was not given (a file named "", a second
  // error in place of the first).
  if (QuitDef) {
    Pfirst = true;  // as the GetP that would have found the run stopping
    return;
  }
  const CommandEntry& e = CommandTable()[static_cast<std::size_t>(n)];
  switch (e.form) {
    case kQuit:
      QuitDef = true;
      UserQuit = true;
      return;
    case kNone:
      return;  // reads nothing, does nothing
    case kHandler:
      if (e.handler)
        e.handler(e.selector);
      else
        DefError("HandleCommand", "Command not available: " + String(e.keyword));
      return;
  }
}

}  // namespace vxrun
