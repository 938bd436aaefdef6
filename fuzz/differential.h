// One token program run in each of the engine's cache modes (nothing
// decoded, expressions only, expressions and statements): the whole run
// state afterwards must be the same in all three.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace vxfuzz {

// Runs `program` (store positions 1 on; an end-of-program byte follows it)
// through the straight-line phase in each mode, each time on freshly
// stocked drives, with Ctrl+Break pressed after 40 ms of virtual time. False, with the first
// difference in `why`, when two modes disagree.
bool SameInEveryCacheMode(const std::vector<Byte>& program, std::string& why);

}  // namespace vxfuzz
