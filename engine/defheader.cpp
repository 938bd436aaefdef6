#include "engine/defheader.h"

namespace vxrun {

void DecodeDefHeader(const Byte* p, DEFHeaderT& h) {
  GetShort(p + 0, h.ProgramName);
  GetShort(p + 13, h.ProgramNameC);
  GetShort(p + 26, h.DefaultDir);
  GetShort(p + 107, h.LastDir);
  GetShort(p + 188, h.Unique);
  GetShort(p + 444, h.Parameters);
  GetShort(p + 525, h.SourceVer);
  GetShort(p + 534, h.TokenizerVer);
  GetShort(p + 543, h.BGP);
  h.Developer = GetLE32(p + 556);
  h.Flags = GetLE32(p + 560);
}

void EncodeDefHeader(const DEFHeaderT& h, Byte* p) {
  PutShort(p + 0, h.ProgramName);
  PutShort(p + 13, h.ProgramNameC);
  PutShort(p + 26, h.DefaultDir);
  PutShort(p + 107, h.LastDir);
  PutShort(p + 188, h.Unique);
  PutShort(p + 444, h.Parameters);
  PutShort(p + 525, h.SourceVer);
  PutShort(p + 534, h.TokenizerVer);
  PutShort(p + 543, h.BGP);
  PutLE32(p + 556, h.Developer);
  PutLE32(p + 560, h.Flags);
}

static_assert(kProgramOffset == kHeaderOffset + kHeaderSize);
static_assert(560 + 4 == kHeaderSize);

}  // namespace vxrun
