// What the fuzz entries share: a scratch host directory mapped as drives,
// graphics mode on the headless backend, and small input helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxfuzz {

// The scratch tree, made once per process:
//   <base>/c        drive C: (hd), emptied and restocked for every input
//   <base>/d        drive D: (cd, read-only)
//   <base>/outside  a folder no drive maps, holding SECRET.TXT; drive C:
//                   has symbolic links into it (LINK, FLINK)
// PrepareDrives restocks the tree, installs the map and makes C:\ the
// current directory.
void PrepareDrives();
std::string BaseDir();
// Aborts (a finding) when anything under <base>/outside changed.
void CheckOutsideUntouched();

// Puts a host file on drive C: (name relative to its root).
void PutFile(std::string_view name, const void* data, std::size_t size);

// A fresh headless kit and the toolkit's graphics mode over drive C:
// (which gets a font of our own). False when it cannot start.
bool StartGraphics();
void StopGraphics();

// Loads a definition file (claiming no game) and runs it as ENHANCE does, on
// the headless screen, with Ctrl+Break pressed three times within 600 ms of
// virtual time and the input used up after that.
void RunDefinitionFile(std::vector<std::uint8_t> file);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace vxfuzz
