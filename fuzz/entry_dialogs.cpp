// Fuzz entry for dialog files: a topic extracted into a resource file
// (CreateRESFile) and shown in the viewer on the headless screen.
//
// Input: the first line is what a script passes (an extension, optionally
// ';' and a topic); the rest is the dialog file FUZZ.<extension>.
#include <string>

#include "engine/dialogs.h"
#include "engine/program.h"
#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "platform/kit.h"

namespace vxfuzz {

int FuzzDialogs(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  const std::size_t nl = text.find('\n');
  const std::string_view fn = text.substr(0, nl == std::string_view::npos ? text.size() : nl);
  const std::string_view body = nl == std::string_view::npos ? "" : text.substr(nl + 1);
  std::string ext(fn.substr(0, fn.find(';')));
  // Only a plain extension names a file here; other names are the DOS
  // path target's business.
  if (ext.size() > 3 || ext.find_first_of("\\/:.*?\0", 0, 8) != std::string::npos) return 0;
  PrepareDrives();
  PutFile("FUZZ." + ext, body.data(), body.size());
  if (!StartGraphics()) return 0;
  vxrun::RES = "FUZZ";
  const String res = vxrun::CreateRESFile(fn);
  std::vector<std::string> lines;
  if (!res.empty()) vxrun::ReadTextLines(res.view(), 80, lines);
  std::string error;
  platform::kit::LoadEventScript("key PGDN\nkey DOWN\nkey END\nkey UP\nkey ESC\nkey ENTER\n",
                                 BaseDir(), error);
  vxrun::ShowDialog(fn);
  StopGraphics();
  return 0;
}

}  // namespace vxfuzz
