/*
 * Sorts drives by asking the DOS layer for the kind of a drive letter. The tests ask on each call,
 * while DrvType holds the answers from the last GetDriveTypes call.
 */
#include "common/drives.h"

#include "platform/dos.h"

namespace vxconst {

std::array<Byte, 27> DrvType{};

namespace {

platform::dos::DriveKind KindOfDrive(Integer drive) {
  // Checked before the letter is formed: 3 gives 'C', but 27 would give '['.
  if (drive < 1 || drive > 26) return platform::dos::DriveKind::None;
  return platform::dos::KindOf(static_cast<char>('A' + drive - 1));
}

}  // namespace

Boolean IsCD(Integer drive) {
  return KindOfDrive(drive) == platform::dos::DriveKind::CD;
}
Boolean Dvalid(Integer drive) {
  return KindOfDrive(drive) == platform::dos::DriveKind::HD;
}
Boolean IsFlop(Integer drive) {
  return KindOfDrive(drive) == platform::dos::DriveKind::Floppy;
}

Integer DriveType(Integer drive) {
  if (IsCD(drive)) return D_CD;
  if (IsFlop(drive)) return D_FLOPPY;
  if (Dvalid(drive)) return D_HD;
  return D_NONE;
}

void GetDriveTypes() {
  for (Integer j = 1; j <= 26; ++j) DrvType[j] = static_cast<Byte>(DriveType(j));
}

}  // namespace vxconst
