// One libFuzzer target; the build compiles this file once per entry with
// VX_FUZZ_TARGET naming it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/entries.h"

#ifndef VX_FUZZ_TARGET
#error "VX_FUZZ_TARGET names the entry"
#endif

#define VX_STR2(x) #x
#define VX_STR(x) VX_STR2(x)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const vxfuzz::Entry* entry = [] {
    const vxfuzz::Entry* e = vxfuzz::FindEntry(VX_STR(VX_FUZZ_TARGET));
    if (!e) {
      std::fprintf(stderr, "no fuzz entry %s\n", VX_STR(VX_FUZZ_TARGET));
      std::abort();
    }
    return e;
  }();
  return entry->fn(data, size);
}
