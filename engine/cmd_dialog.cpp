// The dialog viewer's commands, and text files read into and written from
// string variables.
#include "engine/cmd_dialog.h"

#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "engine/cmd_args.h"
#include "engine/dialogs.h"
#include "engine/errors.h"
#include "engine/program.h"
#include "engine/vars.h"
#include "platform/dos.h"

namespace vxrun {

namespace {

// Puts a line into the string variable of `kind` at `index`; numeric kinds
// take nothing.
void StoreLine(int kind, Longint index, const String& s) {
  if (kind == 1) PutString(index, s);
  if (kind == 3) PutLString(index, s);
}

String FetchLine(int kind, Longint index) {
  if (kind == 1) return GetString(index);
  if (kind == 3) return GetLString(index);
  return "";  // a numeric variable holds no lines
}

}  // namespace

void DoShowDialog(int) {
  Args a;
  const String name = a.Str();
  a.End();
  ShowDialog(name.view());
}

// A text file of the game's directory, shown as it is in the viewer.
void DoShowText(int) {
  Args a;
  const String name = a.Str();
  a.End();
  ShowTextFile((std::string(SysDir.view()) + name.str()));
}

void DoLoadText(int selector) {
  const bool gameFile = selector == 1;
  Args a;
  const String name = a.Str();
  Longint index = 0;
  const int kind = a.Var(index);
  const Longint max = a.Num();
  a.End();
  const std::string path =
      gameFile ? std::string(SysDir.view()) + name.str() : "DEF\\" + RES.str() + "." + name.str();
  Longint count = 0;
  if (vxconst::EXIST(path)) {
    std::vector<std::string> lines;
    if (!ReadTextLines(path, 255, lines)) {
      DefError(gameFile ? "DoLoadText" : "DoLoadDialog", "Cannot Read " + path);
      return;
    }
    for (const auto& l : lines) {
      StoreLine(kind, index, gameFile ? String(l) : UnEncodeLine(l));
      ++count;
      ++index;
      if (count == max) break;
    }
  }
  ReturnNum(count);
}

void DoSaveText(int) {
  Args a;
  const String name = a.Str();
  Longint index = 0;
  const int kind = a.Var(index);
  const Longint n = a.Num();
  a.End();
  // Every line takes at least its line end: a count past this would build
  // a file no DOS game reads, in memory first.
  constexpr Longint kMaxLines = 8 << 20;
  if (n > kMaxLines) {
    DefError("DoSaveText", "Too Many Lines: " + vxconst::Stri(n));
    return;
  }
  std::string data;
  for (Longint i = 0; i < n; ++i) {
    data += FetchLine(kind, wrap::Add(index, i)).str();
    data += "\r\n";
  }
  const std::string path = std::string(SysDir.view()) + name.str();
  if (platform::dos::WriteFile(path, data.data(), data.size()) != platform::dos::kOk) {
    DefError("DoSaveText", "Cannot Create " + path);
    return;
  }
  ReturnNum(n > 0 ? n : 0);
}

}  // namespace vxrun
