// Fuzz entry for the main program's own files: VX1.DAT (the list position),
// VX2.TMP (the cached list), EXTRA.DOC, and one definition in DEF\ whose
// header the list reads.
//
// Input: three little-endian 16-bit lengths (VX1.DAT, VX2.TMP, EXTRA.DOC),
// those files' bytes in that order, and the rest as DEF\FUZZ.DEF.
#include <string>

#include "common/types.h"
#include "fuzz/entries.h"
#include "fuzz/harness.h"
#include "shell/shell.h"

namespace vxfuzz {

int FuzzShellData(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  std::size_t at = 6;
  const char* names[3] = {"VX1.DAT", "VX2.TMP", "EXTRA.DOC"};
  PrepareDrives();
  for (int i = 0; i < 3; ++i) {
    std::size_t n = GetLE16(data + 2 * i);
    if (n > size - at) n = size - at;
    PutFile(names[i], data + at, n);
    at += n;
  }
  PutFile("DEF/FUZZ.DEF", data + at, size - at);
  if (!StartGraphics()) return 0;
  // The saved state, then the list built afresh (the cache ignored).
  shell::LoadVXdata();
  shell::LoadDefTitles();
  shell::ClampPosition();
  StopGraphics();
  return 0;
}

}  // namespace vxfuzz
