// ENHANCE: a definition's script run from the main menu.
#include <string>

#include "engine/program.h"
#include "engine/run.h"
#include "platform/dos.h"

namespace vxrun {

void DoEnhance(std::string_view Name, std::string_view Title) {
  const std::string file = std::string(Name) + ".DEF";
  Byte attr = 0;
  if (platform::dos::GetAttributes(file, attr) != platform::dos::kOk) return;
  LoadProgram(file, Title);
  RunProgram();
}

}  // namespace vxrun
