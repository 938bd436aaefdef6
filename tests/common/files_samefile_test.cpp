// A copy whose target is the source itself, reached under another name,
// must leave the file alone.
#include "common/files.h"
#include "dos_fixture.h"

namespace {

class SameFileCopy : public DosDrives {};

TEST_F(SameFileCopy, TwoDrivesOnOneFolderNeverEmptyAFile) {
  // D: is the very folder of C: under another letter.
  Install({{'C', (root_ / "c").string(), platform::dos::DriveKind::HD, ""},
           {'D', (root_ / "c").string(), platform::dos::DriveKind::HD, ""}});
  Put("C:\\GAME.SAV", "precious");
  EXPECT_EQ(vxconst::CopyFiles("C:\\*.SAV", "D:\\*.SAV"), 0);
  EXPECT_EQ(Get("C:\\GAME.SAV"), "precious");
}

}  // namespace
