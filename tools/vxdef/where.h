// From a program position back to the source: ERROR.LOG gives the position
// ("Program Counter") where a run stopped; compiling the source again tells
// which statement holds it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/vxdef/compiler.h"

namespace vxdef {

// The statement whose bytes hold position pc: the last one that starts at or
// before it. Null when pc lies outside the program.
const StmtRecord* StatementAt(const Compiled& c, long long pc);

// A listing with the source line of each statement beside its position, as
// a comment: "    12  #(1) = 2   ; game.vxs:3: Gold = 2". `sources` maps a
// file name of the statements to its text.
std::string ListingWithSource(const std::string& listing, const Compiled& c,
                              const std::map<std::string, std::string>& sources);

}  // namespace vxdef
