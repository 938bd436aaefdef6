// Loading a definition into the engine.
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/program.h"
#include "engine/vars.h"
#include "platform/dos.h"

namespace vxrun {

namespace {

// The name part of a DOS path: after the last '\' or ':', before the last '.'.
Str8 NamePart(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return Str8(name);
}

// Steps 5 to 7 of loading: the header and the unscrambled program.
bool ReadDefinition(std::string_view name) {
  namespace dos = platform::dos;
  int h = -1;
  if (dos::Open(name, dos::OpenMode::Read, h) != dos::kOk) return false;
  bool ok = true;
  std::uint32_t pos = 0, done = 0;
  Byte header[kHeaderSize];
  ok = dos::Seek(h, kHeaderOffset, dos::SeekFrom::Begin, pos) == dos::kOk &&
       dos::Read(h, header, kHeaderSize, done) == dos::kOk && done == kHeaderSize;
  if (ok) {
    DecodeDefHeader(header, DEFHeader);
    // The program runs to the end of the file; a shorter one leaves zeros.
    ok = Store.Read([h, &done](Byte* data, std::size_t size) {
      return dos::Read(h, data, static_cast<std::uint32_t>(size), done) == dos::kOk;
    });
  }
  if (dos::Close(h) != dos::kOk) ok = false;
  return ok;
}

void DeleteDialogFiles() {
  namespace dos = platform::dos;
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int r = dos::FindFirst("RES*.TMP", 0, rec); r == dos::kOk; r = dos::FindNext(rec))
    names.emplace_back(rec.Name.view());
  for (const std::string& n : names) dos::Delete(n);
}

}  // namespace

void LoadProgram(std::string_view Name, std::string_view Title) {
  PC = 1;
  // The loaded definition's dialog files, whatever named them meanwhile.
  RES = NamePart(Name);
  if (CurrentProg.view() != Name) {
    const bool ok = ReadDefinition(Name);
    if (!ok) {
      DefError("LoadProgram", "Cannot Load Program");
      Store.Load({});
      DEFHeader = DEFHeaderT();
    }
    SetStringSize(DefaultStringSize);
    ScanProgram();
    DeleteDialogFiles();
    if (!ok) {
      // A definition that was not read never runs. Its name is not kept,
      // so that the next load reads the file again.
      ProgramAvail = false;
      SysDir = "\\";
      CurrentProg = "";
      ProgramTitle1 = Title;
      ProgramTitle2 = "";
      return;
    }
    CurrentProg = Name;
    ProgramTitle1 = Title;
    if (DEFHeader.Flags == kFlagNoGame) {
      SysDir = platform::dos::CurrentDir();
      SysDir += '\\';
      ProgramAvail = true;
    } else {
      FindProgram();
      SysDir = DEFHeader.LastDir;
      if (SysDir.empty() || SysDir.at(SysDir.length()) != '\\') SysDir += '\\';
    }
  }
  CurrentProg = Name;
  ProgramTitle1 = Title;
  ProgramTitle2 = "";
}

}  // namespace vxrun
