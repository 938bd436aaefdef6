// What a file call may never do to the host: make a DOS device name into a
// host file or folder, or be led off the drive by a file or a directory
// that another host process swaps for a link while the call runs.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "dos_fixture.h"

namespace {

namespace dos = platform::dos;
namespace fs = std::filesystem;
using dostest::TempTree;

class DosGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("drive/SUB/KEEP.TXT", "keep");
    tree.file("drive/OLD.TXT", "old");
    tree.file("outside/victim.dat", "victim");
    dostest::Map({dostest::Hd('C', tree.path("drive"))}, tree.path("drive"));
  }
  // Every entry of the drive, as host paths below it.
  std::vector<std::string> HostEntries() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(tree.path("drive")))
      out.push_back(fs::relative(e.path(), tree.path("drive")).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  TempTree tree;
};

TEST_F(DosGuard, DeviceNamesAreNeverMadeIntoHostFilesOrFolders) {
  const std::vector<std::string> before = HostEntries();
  for (const char* name : {"CON", "con.txt", "Aux", "PRN.DAT", "COM1", "com4.x", "LPT1", "lpt3.Txt",
                           "CLOCK$", "SUB\\CON", "SUB\\clock$.sav"}) {
    SCOPED_TRACE(name);
    int h = -1;
    EXPECT_EQ(dos::Create(name, h), dos::kAccessDenied);
    EXPECT_EQ(dos::Open(name, dos::OpenMode::ReadWrite, h), dos::kAccessDenied);
    EXPECT_EQ(dos::WriteFile(name, "x", 1), dos::kAccessDenied);
    EXPECT_EQ(dos::ReplaceFile(name, "x", 1), dos::kAccessDenied);
    EXPECT_EQ(dos::MkDir(name), dos::kAccessDenied);
    EXPECT_EQ(dos::Rename("OLD.TXT", name), dos::kAccessDenied);
    EXPECT_EQ(dos::Delete(name), dos::kAccessDenied);
  }
  // NUL takes writes and yields nothing, in any directory, but is no folder.
  for (const char* name : {"NUL", "nul.txt", "SUB\\Nul"}) {
    SCOPED_TRACE(name);
    int h = -1;
    ASSERT_EQ(dos::Create(name, h), dos::kOk);
    std::uint32_t done = 0;
    EXPECT_EQ(dos::Write(h, "abc", 3, done), dos::kOk);
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(dos::Close(h), dos::kOk);
    EXPECT_EQ(dos::MkDir(name), dos::kAccessDenied);
    EXPECT_EQ(dos::Rename("OLD.TXT", name), dos::kAccessDenied);
  }
  EXPECT_EQ(HostEntries(), before);
}

// Another host process swaps a name on the drive back and forth between
// the real thing and a link out of the drive, as fast as it can, while the
// file calls write through that name. However the two meet, no byte lands
// outside the drive.
TEST_F(DosGuard, ANameSwappedForALinkOutOfTheDriveNeverLeadsThere) {
  tree.file("drive/SAVE.DAT", "save");
  tree.dir("drive/DIR");
  const std::string drive = tree.path("drive"), outside = tree.path("outside");
  // While a name is a link, its real form is parked beside the drive.
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    bool linked = false;
    while (!stop) {
      if (linked) {
        ::rename(tree.path("spare-file").c_str(), (drive + "/SAVE.DAT").c_str());
        ::unlink((drive + "/DIR").c_str());
        ::rename(tree.path("spare").c_str(), (drive + "/DIR").c_str());
      } else {
        ::symlink((outside + "/victim.dat").c_str(), (drive + "/SAVE.lnk").c_str());
        ::rename((drive + "/SAVE.DAT").c_str(), tree.path("spare-file").c_str());
        ::rename((drive + "/SAVE.lnk").c_str(), (drive + "/SAVE.DAT").c_str());
        ::rename((drive + "/DIR").c_str(), tree.path("spare").c_str());
        ::symlink(outside.c_str(), (drive + "/DIR").c_str());
      }
      linked = !linked;
    }
  });
  for (int i = 0; i < 1000; ++i) {
    int h = -1;
    std::uint32_t done = 0;
    if (dos::Open("SAVE.DAT", dos::OpenMode::ReadWrite, h) == dos::kOk) {
      dos::Write(h, "X", 1, done);
      dos::Close(h);
    }
    if (dos::Create("SAVE.DAT", h) == dos::kOk) dos::Close(h);
    dos::WriteFile("DIR\\NEW.DAT", "new", 3);
    dos::ReplaceFile("DIR\\REPL.DAT", "repl", 4);
    dos::MkDir("DIR\\SUBDIR");
    dos::RmDir("DIR\\SUBDIR");
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(tree.read("outside/victim.dat"), "victim");
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(outside)) out.push_back(e.path().filename());
  EXPECT_EQ(out, std::vector<std::string>{"victim.dat"});
}

}  // namespace
