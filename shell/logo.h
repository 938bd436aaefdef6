// The particles of the logo show's flying picture.
#pragma once

#include <vector>

#include "common/types.h"
#include "toolkit/vxclip.h"

namespace shell {

inline constexpr int kMaxParticles = 10000;

struct Particles {
  std::vector<Byte> Col;
  std::vector<Integer> X, Y, Xs, Ys;
  int DataC = 0;
};

// One particle for each pixel of the clip whose value v has 16 <= v <= 219,
// v odd and v not divisible by 3 (the last byte of each row is not looked
// at), at most kMaxParticles. Ten steps of its velocity bring particle k
// onto its pixel of the clip drawn with its top-left corner at (xp + 1, yp + 1).
void ScanClip(const vxclip::ClipType& clip, Integer xp, Integer yp, Particles& p);

}  // namespace shell
