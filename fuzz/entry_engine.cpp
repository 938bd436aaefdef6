// Fuzz entries for definitions: a definition file loaded and run as
// ENHANCE runs it, on the headless screen; and the definition compiler,
// whose output is run the same way.
#include <string>
#include <vector>

#include "common/types.h"
#include "engine/vxrun.h"
#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "platform/kit.h"
#include "tools/vxdef/compiler.h"

namespace vxfuzz {

namespace {

// Error boxes are not shown: a box would wait for a key that never comes
// and end the run early.
void NoBox(const std::vector<String>&) {}

}  // namespace

void RunDefinitionFile(std::vector<std::uint8_t> file) {
  // The game search walks every drive; it is not what this target is
  // about, so each definition claims to belong to no game.
  constexpr std::size_t kFlagsAt = vxrun::kHeaderOffset + 560;
  if (file.size() >= kFlagsAt + 4) PutLE32(&file[kFlagsAt], vxrun::kFlagNoGame);
  PrepareDrives();
  PutFile("DEF/FUZZ.DEF", file.data(), file.size());
  if (!StartGraphics()) return;
  // Ctrl+Break now and then, so that a program that never ends is stopped
  // as a user stops it; the input is used up after the third.
  std::string error;
  platform::kit::LoadEventScript("wait 200\nkey BREAK\nwait 200\nkey BREAK\nwait 200\nkey BREAK\n",
                                 BaseDir(), error);
  vxrun::StartRun();
  vxrun::ShowMessageLines = &NoBox;
  // As ENHANCE runs it, without saving and restoring the menu's screen.
  vxrun::LoadProgram("DEF\\FUZZ.DEF", "Fuzz");
  vxrun::RunProgram();
  vxrun::StopRun();
  vxrun::ShowMessageLines = nullptr;
  StopGraphics();
  CheckOutsideUntouched();
}

int FuzzDefinition(const std::uint8_t* data, std::size_t size) {
  RunDefinitionFile(std::vector<std::uint8_t>(data, data + size));
  return 0;
}

int FuzzVxdef(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One include file exists; every other name is missing.
  const vxdef::SourceReader reader = [](const std::string& path, std::string& out) {
    if (path != "inc.vxs") return false;
    out = "proc helper\n  a$ = \"x\"\nendproc\n";
    return true;
  };
  vxdef::Compiled c = vxdef::Compile("fuzz.vxs", text, reader);
  c.diag.Format();
  if (c.diag.HasErrors()) return 0;
  RunDefinitionFile(vxdef::DefFileBytes(c));
  return 0;
}

}  // namespace vxfuzz
