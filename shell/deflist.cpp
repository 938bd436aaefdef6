// Building the definition list: the definition files in DEF\, the user
// programs of EXTRA.DOC, sorted by title.
#include <string>
#include <vector>

#include "common/errorlog.h"
#include "common/text.h"
#include "engine/defheader.h"
#include "engine/program.h"
#include "engine/vxsort.h"
#include "platform/dos.h"
#include "shell/shell.h"
#include "shell/textfile.h"

namespace shell {

namespace dos = platform::dos;

namespace {

bool g_listFullReported = false;

// Room for one more entry; the first entry that finds none is reported.
bool RoomForEntry(std::string_view what) {
  if (NDefs < MaxDefs) return true;
  if (!g_listFullReported) {
    vxconst::ErrorLog("Definition list full (" + std::to_string(MaxDefs) +
                      " entries): " + std::string(what) + " and later entries left out");
    g_listFullReported = true;
  }
  return false;
}

// Title bytes and header of DEF\T.DEF; false when the file cannot be read
// whole up to the end of its header.
bool ReadDefStart(const std::string& file, Byte (&title)[vxrun::kTitleSize],
                  vxrun::DEFHeaderT& header) {
  int h = -1;
  if (dos::Open(file, dos::OpenMode::Read, h) != dos::kOk) return false;
  std::uint32_t done = 0, pos = 0;
  Byte raw[vxrun::kHeaderSize];
  bool ok = dos::Read(h, title, vxrun::kTitleSize, done) == dos::kOk && done == vxrun::kTitleSize &&
            dos::Seek(h, vxrun::kHeaderOffset, dos::SeekFrom::Begin, pos) == dos::kOk &&
            dos::Read(h, raw, vxrun::kHeaderSize, done) == dos::kOk && done == vxrun::kHeaderSize;
  if (dos::Close(h) != dos::kOk) ok = false;
  if (ok) vxrun::DecodeDefHeader(raw, header);
  return ok;
}

}  // namespace

bool AddDef(std::string_view T) {
  const std::string file = "DEF\\" + std::string(T) + ".DEF";
  if (!RoomForEntry(file)) return false;
  Byte title[vxrun::kTitleSize];
  vxrun::DEFHeaderT header;
  if (!ReadDefStart(file, title, header)) {
    // One damaged file must not keep the user from every other game.
    vxconst::ErrorLog("Cannot read definition " + file + ": left out of the list");
    return false;
  }
  vxrun::DEFHeader = header;
  // The bytes that stand for quotes are kept, so that a title may end in one.
  int n = vxrun::kTitleSize;
  while (n > 0 && title[n - 1] < 30) --n;
  std::string text(reinterpret_cast<const char*>(title), static_cast<std::size_t>(n));
  for (char& c : text) {
    if (c == 31) c = '"';
    if (c == 30) c = '\'';
  }
  DefTitle d;
  d.Title = text;
  d.FileName = T;
  d.Flags = header.Flags;
  ++NDefs;
  PutDef(NDefs, d);
  return true;
}

void LoadExtras() {
  std::vector<String> lines;
  if (!ReadTextLines("EXTRA.DOC", lines)) return;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    const String title = vxconst::Strip(lines[i]);
    if (title.empty()) continue;
    if (!RoomForEntry("EXTRA.DOC entry " + title.str())) return;
    DefTitle d;
    d.Title = title;
    ++NDefs;
    PutDef(NDefs, d);
  }
}

void SortDefs() {
  if (NDefs < 2) return;
  vxsort::CompareFunction = vxsort::DefaultCompare;
  vxsort::QUICKSORT(Defs.data(), NDefs - 1, kDefTitleSize);
}

void LoadDefTitles() {
  Defs.assign(kDefsBytes, 0);
  NDefs = 0;
  g_listFullReported = false;
  CheckForBGP();
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int r = dos::FindFirst("DEF\\*.DEF", dos::kArchive, rec); r == dos::kOk;
       r = dos::FindNext(rec)) {
    std::string name(rec.Name.view());
    if (name.size() >= 4) name.resize(name.size() - 4);
    names.push_back(name);
  }
  for (const std::string& n : names) AddDef(n);
  DefType.fill(255);
  DefCol.fill(255);
  LoadExtras();
  SortDefs();
}

}  // namespace shell
