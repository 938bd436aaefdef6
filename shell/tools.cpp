// The TOOLS and HELP menus: the start-up file tool, the credits screen and
// the about box.
#include <string>
#include <vector>

#include "common/files.h"
#include "common/random.h"
#include "common/timer.h"
#include "engine/defheader.h"
#include "engine/program.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "shell/shell.h"
#include "toolkit/events.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"
#include "toolkit/message.h"

namespace shell {

namespace dos = platform::dos;

namespace {

constexpr const char* kVersion = "200";
constexpr const char* kCreditsScreenFile = "CREDSCRN.TMP";
constexpr const char* kStartUpAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890.!@#$%()-+_";

// Only the header: the title area and the program after it stay as they
// are. The file is written anew and renamed over the old one, so that an
// interruption never leaves a definition with half a header.
void WriteHeader(const std::string& file) {
  std::vector<Byte> data;
  int r = dos::ReadFile(file, data);
  if (r != dos::kOk) FatalFile(r, file);
  if (data.size() < static_cast<std::size_t>(vxrun::kProgramOffset))
    data.resize(vxrun::kProgramOffset, 0);
  vxrun::EncodeDefHeader(vxrun::DEFHeader, data.data() + vxrun::kHeaderOffset);
  r = dos::ReplaceFile(file, data.data(), data.size());
  if (r != dos::kOk) FatalFile(r == dos::kDiskFull ? 101 : r, file);
}

// Milliseconds since `start` on the clock, across its hourly jump.
Longint Since(Longint start) {
  Longint d = vxconst::ReadTimer() - start;
  if (d < 0) d += 2 * vxconst::kTimerMax;
  return d;
}

void BlackPalette() {
  kit::PalType black{};
  kit::WritePalette(0, 0, 255, black);
}

}  // namespace

std::string VersionText() {
  const std::string v = kVersion;
  return v.substr(0, 1) + "." + v.substr(v.size() - 2);
}

void ToolsMenu() {
  vxbutton::ButtonMenu menu("TOOLS", 180, 140);
  menu.Add("Change Start Up File");
  menu.Add("C A N C E L");
  const Integer choice = menu.Show();
  menu.Done();
  if (choice == 1) SetupGravis();
}

void SetupGravis() {
  // With no entry selected the box still shows, and nothing is written.
  DefTitle d;
  SelectedDef(d);
  const std::string file = "DEF\\" + d.FileName.str() + ".DEF";
  const bool there = !d.FileName.empty() && vxconst::EXIST(file);
  if (there) vxrun::LoadProgram(file, d.Title);
  // A definition that could not be read keeps its file as it is.
  const bool loaded = there && vxrun::CurrentProg.view() == file;
  vxbutton::InputStringType box;
  box.Add("^E^*^UCHANGE START-UP FILE^U");
  box.Add(" ");
  box.Add("This will allow you to change the name of the");
  box.Add("program that is run when the PLAY button is");
  box.Add("pressed.  If you enter a name that does not");
  box.Add("exist then the Vorlix will use the proper");
  box.Add("original name.");
  box.Add(" ");
  box.Add("Change Start-Up File Name For:");
  box.Add("^4" + d.Title);
  box.SetAllowed(kStartUpAllowed);
  box.SetDefault(vxrun::DEFHeader.ProgramName);
  box.SetLength(12);
  const String answer = box.Input();
  box.DONE();
  if (vxbutton::InputEnded() || !loaded) return;
  // Without a loaded file the header in memory is another definition's:
  // the answer must not become its start-up name.
  vxrun::DEFHeader.ProgramName = answer;
  WriteHeader(file);
}

void HelpMenu() {
  vxbutton::ButtonMenu menu("HELP", 200, 140);
  menu.Add("Credits");
  menu.Add("About Vorlix");
  menu.Add("C A N C E L");
  const Integer choice = menu.Show();
  menu.Done();
  if (choice == 1) {
    kit::ReadPalette(0, 0, 255, vxbutton::PalHold);
    vxbutton::SaveScrn(kCreditsScreenFile);
    kit::HideCursor();
    Credits();
    ClrRect();
    BlackPalette();
    vxbutton::LoadScrn(kCreditsScreenFile);
    kit::ShowCursor();
    kit::WritePalette(0, 0, 255, vxbutton::PalHold);
    dos::Delete(kCreditsScreenFile);
  } else if (choice == 2) {
    AboutScreen();
  }
}

void Credits() {
  kit::SetPort(vxbutton::ScreenP);
  for (auto& e : MainP) e = kit::palData{};
  kit::WritePalette(0, 0, 255, MainP);
  const char* pic = "PIC\\CREDITS.PCX";
  vxbutton::LoadScrnNoPal(pic);
  // Without the picture the screen stays dark.
  for (auto& e : vxbutton::PalHold) e = kit::palData{};
  vxbutton::GetPCXPal(vxbutton::PalHold, pic);
  kit::WritePalette(0, 0, 255, vxbutton::PalHold);
  std::copy(std::begin(vxbutton::PalHold), std::end(vxbutton::PalHold), std::begin(MainP));
  kit::RasterOp(kit::zTRANSz);
  Longint T = vxconst::Random(5000);
  Longint start = vxconst::ReadTimer();
  while (!vxbutton::CheckForPress() && !vxbutton::InputEnded()) {
    vxbutton::IdleWait();
    if (Since(start) > T) {
      ColourCycle();
      T = 1000 + vxconst::Random(2000);
      start = vxconst::ReadTimer();
    }
  }
}

void ColourCycleStep() {
  // Entry 0 serves as the spare place of the rotation.
  MainP[0] = MainP[63];
  for (int i = 63; i > 32; --i) MainP[i] = MainP[i - 1];
  MainP[32] = MainP[0];
  kit::WritePalette(0, 32, 63, &MainP[32]);
}

void ColourCycle() {
  for (int step = 0; step < 32; ++step) {
    ColourCycleStep();
    platform::clock::SleepMs(30);
  }
}

void ClrRect() {
  kit::PenColor(0);
  kit::FrameRect(kit::rect{0, 0, 639, 479});
}

void AboutScreen() {
  vxbutton::MessageType box;
  box.ADD("^*^E^UVORLIX");
  box.ADD("");
  box.ADD("^4Version: " + VersionText());
  box.ADD("");
  box.MSGTYPE(vxbutton::B_OK);
  box.SHOW();
  box.DONE();
}

}  // namespace shell
