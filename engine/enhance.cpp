// ENHANCE: a definition's script run from the main menu.
#include <string>

#include "engine/program.h"
#include "engine/run.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "toolkit/imagecache.h"

namespace vxrun {

void DoEnhance(std::string_view Name, std::string_view Title) {
  const std::string file = std::string(Name) + ".DEF";
  Byte attr = 0;
  if (platform::dos::GetAttributes(file, attr) != platform::dos::kOk) return;
  // The run draws over the main menu, which comes back from this copy.
  const bool screen = platform::kit::GraphicsOpen();
  if (screen) vxbutton::SaveScrn("ENHCSCRN.TMP");
  LoadProgram(file, Title);
  RunProgram();
  if (screen) vxbutton::LoadScrn("ENHCSCRN.TMP");
}

}  // namespace vxrun
