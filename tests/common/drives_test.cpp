/*
 * Checks the drive queries against a drive map with a floppy, a CD and two hard disks, first one
 * drive number at a time and then through the table that GetDriveTypes fills.
 */
#include "common/drives.h"

#include <gtest/gtest.h>

#include "dos_fixture.h"

using namespace vxconst;
using platform::dos::DriveKind;

namespace {

using Drives = DosDrives;

// Drive numbers count from A = 1, so 26 is Z. The cases also take the unmapped 2 and numbers
// outside 1 to 26, which must give D_NONE.
TEST_F(Drives, ClassifiedFromTheDriveMap) {
  Install({{'C', root_.string() + "/c", DriveKind::HD, ""},
           {'A', HostDir("a"), DriveKind::Floppy, ""},
           {'D', HostDir("d"), DriveKind::CD, "DISC"},
           {'Z', HostDir("z"), DriveKind::HD, ""}});
  struct Case {
    Integer drive;
    bool cd, flop, fixed;
    Integer type;
  };
  const Case cases[] = {
      {1, false, true, false, D_FLOPPY}, {2, false, false, false, D_NONE},
      {3, false, false, true, D_HD},     {4, true, false, false, D_CD},
      {26, false, false, true, D_HD},    {0, false, false, false, D_NONE},
      {27, false, false, false, D_NONE}, {-3, false, false, false, D_NONE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsCD(c.drive), c.cd) << c.drive;
    EXPECT_EQ(IsFlop(c.drive), c.flop) << c.drive;
    EXPECT_EQ(Dvalid(c.drive), c.fixed) << c.drive;
    EXPECT_EQ(DriveType(c.drive), c.type) << c.drive;
  }
  // With 99 everywhere beforehand, an unmapped drive passes only if its entry is really written.
  DrvType.fill(99);
  GetDriveTypes();
  std::array<Byte, 27> expect{};
  expect[0] = 99;  // not a drive: left alone
  expect[1] = D_FLOPPY;
  expect[3] = D_HD;
  expect[4] = D_CD;
  expect[26] = D_HD;
  EXPECT_EQ(DrvType, expect);
}

}  // namespace
