#include "tools/vxdef/cmdargs.h"

#include <array>
#include <map>
#include <string_view>

#include "engine/commands.h"

namespace vxdef {
namespace {

using vxrun::cmd::Count;
namespace c = vxrun::cmd;

struct Entry {
  int number;
  CmdArgs args;
};

constexpr CmdForm L = CmdForm::List;

// Keyed by the engine's command constants, so that the numbering lives in one
// place; the static check below makes sure every number has its line.
constexpr Entry kEntries[] = {
    {c::GETVERSION, {"", L, false}},
    {c::WRITELN, {"A*", L, false}},
    {c::WRITE, {"A*", L, false}},
    {c::ORD, {"T", L, false}},
    {c::CHR, {"N", L, false}},
    {c::ABS, {"N", L, false}},
    {c::CLRSCR, {"", L, false}},
    {c::CONCAT, {"TT", L, false}},
    {c::COPY, {"TNN", L, false}},
    {c::GOTOXY, {"NN", L, false}},
    {c::DELAY, {"N", L, false}},
    {c::DELETE, {"TNN", L, false}},
    {c::DOSVERSION, {"", L, false}},
    {c::EXEC, {"TT", L, false}},
    {c::GETENV, {"T", L, false}},
    {c::INSERT, {"TTN", L, false}},
    {c::KEYPRESSED, {"", L, false}},
    {c::LENGTH, {"T", L, false}},
    {c::NOSOUND, {"", L, false}},
    {c::SOUND, {"N", L, false}},
    {c::NOISE, {"N", L, false}},
    {c::ODD, {"N", L, false}},
    {c::EVEN, {"N", L, false}},
    {c::POS, {"TT", L, false}},
    {c::RANDOM, {"NN", L, false}},
    {c::READKEY, {"", L, false}},
    {c::STRUPPER, {"T", L, false}},
    {c::STRREV, {"T", L, false}},
    {c::BEEP, {"[NN]", L, false}},
    {c::RANDOMSEED, {"N", L, false}},
    {c::RANDOMIZE, {"", L, false}},
    {c::PADC, {"TN", L, false}},
    {c::ASSIGN, {"VA+", L, false}},
    {c::STRINGSIZE, {"N", L, false}},
    {c::CLEARSTRINGS, {"", L, false}},
    {c::EXIST, {"T", L, false}},
    {c::PADL, {"TN", L, false}},
    {c::PADR, {"TN", L, false}},
    {c::STRCMP, {"TT", L, false}},
    {c::SPC, {"N", L, false}},
    {c::STRIP, {"T", L, false}},
    {c::REPLACE, {"TTT", L, false}},
    {c::ERASE, {"T", L, false}},
    {c::BITSET, {"NN", L, false}},
    {c::BITCLR, {"NN", L, false}},
    {c::BITFLIP, {"NN", L, false}},
    {c::BIN2STR, {"N", L, false}},
    {c::STR2BIN, {"T", L, false}},
    {c::BITGET, {"NN", L, false}},
    {c::RMDIR, {"T", L, false}},
    {c::MKDIR, {"T", L, false}},
    {c::DISKSIZE, {"A", L, false}},
    {c::DISKFREE, {"A", L, false}},
    {c::FILESIZE, {"T", L, false}},
    {c::RENAME, {"TT", L, false}},
    {c::OPEN, {"T", L, false}},
    {c::READNUM, {"NN", L, false}},
    {c::WRITENUM, {"NNN+", L, false}},
    {c::READTIMER, {"", L, false}},
    {c::ELAPSEDTIME, {"NN", L, false}},
    {c::GETNUMBYTE, {"NN", L, false}},
    {c::VALUE, {"T", L, false}},
    {c::STR, {"N", L, false}},
    {c::PUTNUMBYTE, {"NNN", L, false}},
    {c::GETSTRBYTE, {"TN", L, false}},
    {c::PUTSTRBYTE, {"TNN", L, false}},
    {c::READSTR, {"NN", L, false}},
    {c::WRITESTR, {"NNT", L, false}},
    {c::SUM, {"VV", L, false}},
    {c::GETDIRLIST, {"VT", L, false}},
    {c::GETFILELIST, {"VT", L, false}},
    {c::GETVOLUMELABEL, {"A", L, false}},
    {c::GETDRIVETYPE, {"A", L, false}},
    {c::GETHDLIST, {"V", L, false}},
    {c::DELTREE, {"T", L, false}},
    {c::PAUSE, {"", L, false}},
    {c::SETCOLOR, {"N", L, false}},
    {c::LINE, {"NNNN", L, false}},
    {c::SETPIXEL, {"NN", L, false}},
    {c::GETPIXEL, {"NN", L, false}},
    {c::RECTANGLE, {"NNNN", L, false}},
    {c::MESSAGE, {"A*", L, false}},
    {c::MESSAGEYN, {"A*", L, false}},
    {c::FIELD, {"T", CmdForm::Block, false}},
    {c::LIST, {"T", CmdForm::Block, false}},
    {c::BUTTON, {"[NN]TT", CmdForm::ListProc, false}},
    {c::NAME, {"TNN", L, true}},
    {c::RANGE, {"NN", L, true}},
    {c::VAR, {"V", L, true}},
    {c::HELP, {"[NN]T", L, false}},
    {c::INC, {"N", L, true}},
    {c::EVENTPLUS, {"", CmdForm::ProcRef, true}},
    {c::EVENTMINUS, {"", CmdForm::ProcRef, true}},
    {c::EVENTDISPLAY, {"", CmdForm::ProcRef, true}},
    {c::WAIT, {"N", L, false}},
    {c::NEXTPAGE, {"N", L, false}},
    {c::PREVPAGE, {"N", L, false}},
    {c::FREEBUTTON, {"NNNT", CmdForm::ListProc, false}},
    {c::SHOWDIALOG, {"T", L, false}},
    {c::LOADTEXT, {"TVN", L, false}},
    {c::SAVETEXT, {"TVN", L, false}},
    {c::DIALOGSTRING, {"NNA*", L, false}},
    {c::LOADPCX, {"NNT", L, false}},
    {c::SHOWTEXT, {"T", L, false}},
    {c::COPYFILES, {"TT", L, false}},
    {c::CREATEFILE, {"T", L, false}},
    {c::SEARCHFILE, {"NNA+", L, false}},
    {c::SETTITLE, {"T[T]", L, false}},
    {c::FIELDSPACE, {"N", L, false}},
    {c::FIELDSTART, {"N", L, false}},
    {c::GETDEFNAME, {"", L, false}},
    {c::PAGEEXIT, {"", CmdForm::ProcRef, false}},
    {c::PROGRAMEXIT, {"", CmdForm::ProcRef, false}},
    {c::FREELIST, {"A*", CmdForm::Block, false}},
    {c::FREEFIELD, {"A*", CmdForm::Block, false}},
    {c::GETGAMEPATH, {"", L, false}},
    {c::SETGAMEPATH, {"T", L, false}},
    {c::QUIT, {"", CmdForm::NoList, false}},
    {c::SETPARAMETERS, {"T", L, false}},
    {c::GETPARAMETERS, {"", L, false}},
    {c::ADDLIST, {"VN", L, true}},
    {c::LOADDIALOG, {"TVN", L, false}},
    {c::BAR, {"NNNN", L, false}},
    {c::GOTOPAGE, {"N", L, false}},
    {c::UNASSIGNED, {"", CmdForm::Unassigned, false}},
    {c::FREEAREA, {"NNNNP", L, false}},
    {c::HALFBRIGHT, {"NNNN", L, false}},
    {c::CLEARAREA, {"NNNN", L, false}},
    {c::DRAWBUTTON, {"NNNN", L, false}},
    {c::TEXTCOLOR, {"N", L, false}},
    {c::SETVXENV, {"T", L, false}},
    {c::GETVXENV, {"T", L, false}},
    {c::XYOVERRIDE, {"NN", L, true}},
    {c::SMALLFIELD, {"[N]", L, true}},
    {c::HEX2DEC, {"T", L, false}},
    {c::DEC2HEX, {"N", L, false}},
    {c::STR2DEC, {"TN", L, false}},
    {c::DEC2STR, {"NN", L, false}},
    {c::INPUTSTRING, {"TNA*", L, false}},
    {c::SETINPUTALLOWED, {"T", L, false}},
    {c::SETINPUTUPCASE, {"N", L, false}},
    {c::SHADOWSTRING, {"NNA*", L, false}},
    {c::BUTTONMENU, {"NNTA*", L, false}},
    {c::SORT, {"VN", L, false}},
    {c::COPYSTRINGS, {"VVN", L, false}},
    {c::MOTOROLA, {"N", L, false}},
    {c::INTEL, {"N", L, false}},
    {c::DIALOGLENGTH, {"T", L, false}},
    {c::GETSUBSTRING, {"[TT]", L, false}},
};

static_assert(std::size(kEntries) == Count, "one line per command number");

constexpr bool InOrder() {
  for (int i = 0; i < Count; ++i)
    if (kEntries[i].number != i) return false;
  return true;
}
static_assert(InOrder(), "lines in command-number order");

}  // namespace

const CmdArgs kBlockAssign = {"NA+", CmdForm::List, true};

const CmdArgs& ArgsOf(int n) {
  static const CmdArgs kNone = {"", CmdForm::Unassigned, false};
  if (n < 0 || n >= Count) return kNone;
  return kEntries[n].args;
}

int CommandNumber(const std::string& keyword) {
  static const std::map<std::string, int, std::less<>> byName = [] {
    std::map<std::string, int, std::less<>> m;
    for (const auto& e : vxrun::CommandTable())
      if (e.number != c::UNASSIGNED) m[e.keyword] = e.number;
    return m;
  }();
  auto it = byName.find(keyword);
  return it == byName.end() ? -1 : it->second;
}

}  // namespace vxdef
