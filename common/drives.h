// Drive classification: which of the drives A: to Z: are floppies, hard
// disks or CD-ROMs, answered from the DOS layer's drive map.
#pragma once

#include <array>

#include "common/types.h"

namespace vxconst {

// Drive kinds.
inline constexpr Byte D_NONE = 0;  // no drive, or not classified
inline constexpr Byte D_FLOPPY = 1;
inline constexpr Byte D_HD = 2;  // a fixed disk
inline constexpr Byte D_CD = 3;

// The kind of drive 1 (A:) .. 26 (Z:), filled by GetDriveTypes; index 0 is
// unused and stays D_NONE.
extern std::array<Byte, 27> DrvType;

// The three drive tests for drive 1 (A:) .. 26 (Z:); other numbers are no
// drive and answer false.
Boolean IsCD(Integer drive);
Boolean Dvalid(Integer drive);  // a fixed disk
Boolean IsFlop(Integer drive);

// D_CD, else D_FLOPPY, else D_HD, else D_NONE, from the three tests.
Integer DriveType(Integer drive);

// DrvType[j] := DriveType(j) for j = 1..26.
void GetDriveTypes();

}  // namespace vxconst
