// Entry functions of the fuzz targets. Each takes one input, feeds it to a
// reader of the program and returns 0; a fault is a crash or a sanitizer
// report. The libFuzzer targets and the replay test (tests/fuzz) call the
// same functions, so every committed input is rerun in the normal build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vxfuzz {

using EntryFn = int (*)(const std::uint8_t* data, std::size_t size);

struct Entry {
  std::string_view name;  // the target's name: fuzz_<name>, fuzz/corpus/<name>/
  EntryFn fn;
};

// Every target, in the order fuzz.sh runs them.
const std::vector<Entry>& Entries();
const Entry* FindEntry(std::string_view name);

int FuzzDefinition(const std::uint8_t* data, std::size_t size);  // load and run headless
int FuzzPcx(const std::uint8_t* data, std::size_t size);         // ReadPCXInfo, ReadPCX, GetPCX
int FuzzRl4(const std::uint8_t* data, std::size_t size);         // ParseRL4 and LoadRL4
int FuzzConfig(const std::uint8_t* data, std::size_t size);      // VX.CFG lines
int FuzzEventScript(const std::uint8_t* data, std::size_t size);
int FuzzDriveMap(const std::uint8_t* data, std::size_t size);   // VX_DRIVES
int FuzzDosPath(const std::uint8_t* data, std::size_t size);    // names on a temporary drive
int FuzzVxdef(const std::uint8_t* data, std::size_t size);      // the definition compiler
int FuzzDialogs(const std::uint8_t* data, std::size_t size);    // CreateRESFile, the viewer
int FuzzShellData(const std::uint8_t* data, std::size_t size);  // VX1.DAT, VX2.TMP, EXTRA.DOC
int FuzzMutation(const std::uint8_t* data,
                 std::size_t size);  // good definitions, 1-3 bytes changed
int FuzzDifferential(const std::uint8_t* data, std::size_t size);  // the cache modes agree

}  // namespace vxfuzz
