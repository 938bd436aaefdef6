#include "engine/cmd_system.h"

#include "common/timer.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "toolkit/events.h"
#include "toolkit/graphics.h"
#include "toolkit/imagecache.h"
#include "platform/clock.h"
#include "platform/dosbox.h"
#include "platform/dos.h"
#include "platform/kit.h"

namespace vxrun {

namespace dos = platform::dos;
namespace kit = platform::kit;

Byte PendingScan = 0;

namespace {

Longint NumArg() {
  GetP();
  return PNum;
}
String StrArg() {
  GetP();
  return PStr;
}
void EndOfList() { GetP(); }

// Numeric arguments narrowed to the 16 bits their operation takes.
Word WordArg() { return static_cast<Word>(NumArg()); }

}  // namespace

void DoGetVersion(int) {
  EndOfList();
  ReturnStr(kVersion);
}

void DoDosVersion(int) {
  EndOfList();
  const Word v = dos::DosVersion();
  ReturnNum((v >> 8) * 100 + (v & 0xFF));
}

void DoGetenv(int) {
  const String name = StrArg();
  EndOfList();
  ReturnStr(String(dos::GetEnv(name.view())));
}

void DoDelay(int) {
  const Word ms = WordArg();
  EndOfList();
  if (kit::CurrentBackend() == kit::Backend::Headless) {
    platform::clock::SleepMs(ms);  // virtual time: no wait to cut short
    return;
  }
  // In slices, so that Ctrl+Break ends a long delay.
  for (Longint left = ms; left > 0 && !kit::BreakPending(true); left -= 50)
    platform::clock::SleepMs(static_cast<Word>(left < 50 ? left : 50));
}

void DoWait(int) {
  const Word ms = WordArg();
  EndOfList();
  vxbutton::Wait(ms);
}

void DoPause(int) {
  EndOfList();
  vxbutton::Pause();
}

void DoExec(int) {
  const String program = StrArg();
  const String parameters = StrArg();
  EndOfList();
  vxbutton::SaveScrn("EXEC.TMP");
  vxbutton::StopG();
  // A program that cannot be started is not reported: the script goes on
  // once the screen is back.
  std::string error;
  std::string line = program.str();
  if (!parameters.empty()) line += " " + parameters.str();
  platform::dosbox::Run(line, error);
  String graphicsError;
  if (!vxbutton::StartG(0, graphicsError)) {
    // Without graphics nothing more can be shown; the run stops.
    DefError("Exec", graphicsError.view());
    return;
  }
  vxbutton::InitGrayScale();
  vxbutton::LoadScrn("EXEC.TMP");
}

void DoReadKey(int) {
  EndOfList();
  Byte code = 0;
  if (PendingScan != 0) {
    code = PendingScan;
    PendingScan = 0;
  } else {
    kit::mwEvent ev;
    // Mouse events and key releases before the next key press are passed
    // over; a closed window or a used-up script ends the wait.
    bool got = false;
    while (!got && kit::KeyEvent(true, ev)) got = ev.eventType == kit::evntKEYDN;
    if (got) {
      code = ev.eventChar;
      // An extended key gives 0 now and its scan code on the next call.
      if (code == 0 || code == 224) {
        code = 0;
        PendingScan = ev.eventScan;
      }
    }
  }
  // The number is the code, the text the character itself.
  RNum = code;
  RStr = std::string_view(reinterpret_cast<const char*>(&code), 1);
}

void DoKeypressed(int) {
  EndOfList();
  ReturnBol(PendingScan != 0 || kit::KeyDownWaiting());
}

void DoSound(int) {
  const Word hz = WordArg();
  EndOfList();
  vxconst::Sound(hz);
}

void DoNoSound(int) {
  EndOfList();
  vxconst::NoSound();
}

void DoNoise(int) {
  const Longint effect = NumArg();
  EndOfList();
  vxconst::SoundEffect(effect);
}

void DoBeep(int) {
  Word hz = 1000, ms = 100;
  if (GetP() != 0) {
    hz = static_cast<Word>(PNum);
    ms = WordArg();
    EndOfList();
  }
  if (!QuitDef) vxconst::Beep(hz, ms);
}

void DoReadTimer(int) {
  EndOfList();
  ReturnNum(vxconst::ReadTimer());
}

void DoElapsedTime(int) {
  const Longint t1 = NumArg();
  const Longint t2 = NumArg();
  EndOfList();
  const Longint d = wrap::Sub(t1, t2);
  ReturnNum(d < 0 ? wrap::Neg(d) : d);
}

void DoGetParameters(int) {
  EndOfList();
  ReturnStr(DEFHeader.Parameters);
}

void DoSetParameters(int) {
  const String text = StrArg();
  EndOfList();
  DEFHeader.Parameters = text;
  WriteDefHeader();
}

void DoGetGamePath(int) {
  EndOfList();
  ReturnStr(SysDir);
}

void DoSetGamePath(int) {
  const String path = StrArg();
  EndOfList();
  SysDir = path;
  if (!SysDir.empty() && SysDir.at(SysDir.length()) != '\\') SysDir += '\\';
}

void DoGetDefName(int) {
  EndOfList();
  ReturnStr(RES);
}

}  // namespace vxrun
