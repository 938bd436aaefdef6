// Token programs and fixtures the benchmarks share: the interpreter's two
// loops, a drive holding many definitions, a deep tree of directories.
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

namespace vxbench {

// A global number counted from 0 to `n` in a WHILE loop.
std::vector<Byte> CountLoop(long n);
// `n` rounds of: text 1 = STRUPPER("vorlix") + "bench", a global counter + 1.
std::vector<Byte> TextLoop(long n);

// Loads `program` into the engine's store (as loading does) and runs its
// straight-line phase to the end, as a run does.
void RunTokens(const std::vector<Byte>& program);

// Maps host directory `root` as drive C: with `cwd` as current directory.
bool MapDrive(const std::string& root, const std::string& cwd);

}  // namespace vxbench
