// The menu's state between runs: VX1.DAT (the list position) and VX2.TMP
// (the list itself, so that later starts need no directory scan).
#include <algorithm>
#include <set>
#include <string>

#include "common/errorlog.h"
#include "common/files.h"
#include "platform/dos.h"
#include "shell/shell.h"

namespace shell {

namespace dos = platform::dos;

namespace {

// Set when VX2.TMP was there but unusable: the list rebuilt from the
// directory replaces it at the end.
bool g_cacheRebuilt = false;

// A state file that cannot be written (a directory of its name, a read-only
// file or folder) loses only a remembered position or a faster start: it is
// noted once in the error log and the run goes on, PLAY included.
void StateNotKept(const char* name, int code, const char* what) {
  static std::set<std::string> noted;
  if (!noted.insert(name).second) return;
  vxconst::ErrorLog("Cannot write " + std::string(name) + " (DOS error " + std::to_string(code) +
                    "): " + what);
}

bool ReadCache() {
  std::vector<Byte> data;
  if (dos::ReadFile("VX2.TMP", data) != dos::kOk || data.size() < 2) return false;
  const Word n = GetLE16(data.data());
  if (n > MaxDefs || data.size() < 2 + static_cast<std::size_t>(n) * kDefTitleSize) return false;
  Defs.assign(kDefsBytes, 0);
  for (Word i = 1; i <= n; ++i) {
    // Each record is taken through its fields, so that a damaged length
    // byte cannot reach past its field.
    DefTitle d;
    DecodeDefTitle(data.data() + 2 + (i - 1) * kDefTitleSize, d);
    PutDef(i, d);
  }
  NDefs = n;
  return true;
}

}  // namespace

void LoadVXdata() {
  std::vector<Byte> pos;
  if (dos::ReadFile("VX1.DAT", pos) == dos::kOk && pos.size() >= 8) {
    TopDef = GetLE32(pos.data());
    CurrentDef = GetLE32(pos.data() + 4);
  }
  g_cacheRebuilt = false;
  if (!vxconst::EXIST("VX2.TMP")) {
    LoadDefTitles();
  } else if (!ReadCache()) {
    g_cacheRebuilt = true;
    LoadDefTitles();
  }
  ClampPosition();
}

void SaveVXdata() {
  Byte pos[8];
  PutLE32(pos, TopDef);
  PutLE32(pos + 4, CurrentDef);
  // A replace waits for the disk twice, and most runs end on the position
  // they started with: a file that already holds these bytes stays as it is.
  std::vector<Byte> old;
  const bool same = dos::ReadFile("VX1.DAT", old) == dos::kOk && old.size() == sizeof pos &&
                    std::equal(old.begin(), old.end(), pos);
  if (!same) {
    if (const int r = dos::ReplaceFile("VX1.DAT", pos, sizeof pos); r != dos::kOk)
      StateNotKept("VX1.DAT", r, "the list position is not kept");
  }
  if (vxconst::EXIST("VX2.TMP") && !g_cacheRebuilt) return;
  std::vector<Byte> data(2 + static_cast<std::size_t>(NDefs) * kDefTitleSize, 0);
  PutLE16(data.data(), NDefs);
  for (Word i = 1; i <= NDefs; ++i) {
    EncodeDefTitle(GetDef(i), data.data() + 2 + (i - 1) * kDefTitleSize);
  }
  if (const int r = dos::ReplaceFile("VX2.TMP", data.data(), data.size()); r != dos::kOk) {
    StateNotKept("VX2.TMP", r, "the list is read from the definitions at the next start");
    return;
  }
  g_cacheRebuilt = false;
}

}  // namespace shell
