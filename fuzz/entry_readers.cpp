// Fuzz entries for the file readers: PCX, RL4, VX.CFG, event scripts and
// the drive map.
#include <string>
#include <vector>

#include "config/config.h"
#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "images/pcxlab.h"
#include "images/rl4codec.h"
#include "platform/dos.h"
#include "platform/events.h"
#include "platform/kit.h"
#include "toolkit/vxbgp.h"

namespace vxfuzz {

namespace kit = platform::kit;

namespace {

// Every place a picture can be drawn: the whole port, a corner that cuts
// it, and a source shifted into the picture.
void DrawPictureEverywhere(const std::uint8_t* data, std::size_t size, const char* name) {
  kit::rect corner, shifted;
  kit::SetRect(corner, 600, 450, 639, 479);
  kit::SetRect(shifted, 7, 3, 0, 0);
  pcxlab::ReadPCX(name, nullptr, nullptr);
  pcxlab::ReadPCX(name, &shifted, &corner);
  pcxlab::GetPCX(data, size, nullptr, nullptr);
  pcxlab::GetPCX(data, size, &shifted, &corner);
}

}  // namespace

int FuzzPcx(const std::uint8_t* data, std::size_t size) {
  PrepareDrives();
  PutFile("F.PCX", data, size);
  if (!StartGraphics()) return 0;
  pcxlab::pcxHead head;
  kit::PalType pal;
  pcxlab::ReadPCXInfo("F.PCX", head, pal);
  DrawPictureEverywhere(data, size, "F.PCX");
  // A monochrome picture and a tile go through their own paths.
  vxbgp::LoadPCXTile("F.PCX", vxbgp::kBackgroundOffset, true);
  StopGraphics();
  return 0;
}

int FuzzRl4(const std::uint8_t* data, std::size_t size) {
  vxbgp::RL4Picture pic;
  vxbgp::ParseRL4(data, size, vxbgp::kBackgroundOffset, pic);
  PrepareDrives();
  PutFile("BGP/F.BGP", data, size);
  if (!StartGraphics()) return 0;
  vxbgp::LoadRL4("BGP\\F.BGP", vxbgp::kBackgroundOffset, true);
  vxbgp::LoadBGP("F.BGP");
  StopGraphics();
  return 0;
}

int FuzzConfig(const std::uint8_t* data, std::size_t size) {
  PrepareDrives();
  config::ResetColData();
  PutFile("VX.CFG", data, size);
  config::ReadConfig();
  // The same lines straight into the command table, as key and value.
  const std::string_view text = AsText(data, size);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eq = line.find('=');
    std::string key(line.substr(0, eq));
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::string_view value = eq == std::string_view::npos ? "" : line.substr(eq + 1);
    config::ProcessCommand(key, value);
    config::SetVXEnv(line);
    config::GetVXEnv(key);
    start = end + 1;
  }
  config::ResetColData();
  return 0;
}

int FuzzEventScript(const std::uint8_t* data, std::size_t size) {
  namespace ev = kit::events;
  kit::ResetForTests(kit::Backend::Headless);
  const std::string folder = BaseDir() + "/shots";
  std::vector<ev::Action> actions;
  std::string error;
  const std::string_view text = AsText(data, size);
  kit::LoadEventScript(text, folder, error);
  if (!ev::ParseScript(text, folder, actions, error)) return 0;
  // Screenshots would write host files wherever the script names them.
  for (const ev::Action& a : actions)
    if (a.kind == ev::Action::Kind::Shot) return 0;
  kit::ResetForTests(kit::Backend::Headless);
  ev::StartScript(std::move(actions));
  // Take everything the script delivers, as a program waiting for input
  // would; a bounded number of events and polls.
  kit::mwEvent e;
  Integer x, y, b;
  for (int i = 0; i < 4000 && kit::QuitRequested() == kit::QuitReason::None; ++i) {
    if (i % 3 == 0) kit::KeyDownWaiting();
    if (i % 5 == 0) kit::ReadMouse(x, y, b);
    kit::KeyEvent(i % 2 == 0, e);
  }
  kit::ResetForTests(kit::Backend::Headless);
  return 0;
}

int FuzzDriveMap(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  std::vector<platform::dos::Drive> drives;
  std::string error;
  platform::dos::ParseDriveMap(text, ';', drives, error);
  drives.clear();
  platform::dos::ParseDriveMap(text, '\n', drives, error);
  return 0;
}

}  // namespace vxfuzz
