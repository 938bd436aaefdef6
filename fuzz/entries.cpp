/*
 * Holds the one table that ties a target's name to its entry function; FindEntry scans it and
 * returns a pointer into the static vector, or null when no name matches exactly.
 */
#include "fuzz/entries.h"

namespace vxfuzz {

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> all = {
      {"definition", &FuzzDefinition},
      {"pcx", &FuzzPcx},
      {"rl4", &FuzzRl4},
      {"config", &FuzzConfig},
      {"events", &FuzzEventScript},
      {"drivemap", &FuzzDriveMap},
      {"dospath", &FuzzDosPath},
      {"vxdef", &FuzzVxdef},
      {"dialogs", &FuzzDialogs},
      {"shelldata", &FuzzShellData},
      {"mutate", &FuzzMutation},
      {"differential", &FuzzDifferential},
  };
  return all;
}

const Entry* FindEntry(std::string_view name) {
  for (const Entry& e : Entries())
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace vxfuzz
