// The drive map (VX_DRIVES, the drives file, the default), drive kinds,
// disk space, the DOS version and the DOS environment.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <optional>

#include "dos_fixture.h"

namespace {

namespace dos = platform::dos;

// Checks how text becomes a drive map, where InitDrives takes its map from, and what the disk and
// environment queries answer. ParseDriveMap is tested on plain strings; the fixture then runs
// InitDrives in a temporary working directory with its own configuration directory, where
// VX_DRIVES comes before the drives file and the current directory alone is the default.
// Environment and working directory belong to the whole process, so tests that change them have to
// undo it.
TEST(DosDriveMap, ParsesEntries) {
  std::vector<dos::Drive> out;
  std::string error;
  // Five pieces give three drives: the blank one and the one starting with # are skipped. Spaces
  // around an entry are dropped, and letter and kind are read without regard to case.
  ASSERT_TRUE(
      dos::ParseDriveMap(" C=/games ; ;#x=/no; d=/cd,CD,Disc One ;A=/f,floppy", ';', out, error))
      << error;
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].letter, 'C');
  EXPECT_EQ(out[0].hostRoot, "/games");
  EXPECT_EQ(out[0].kind, dos::DriveKind::HD);
  EXPECT_EQ(out[1].letter, 'D');
  EXPECT_EQ(out[1].kind, dos::DriveKind::CD);
  EXPECT_EQ(out[1].label, "Disc One");
  EXPECT_EQ(out[2].kind, dos::DriveKind::Floppy);

  // With a newline as separator the same parser reads a file, carriage returns included. An empty
  // kind between two commas means a hard disk, so a label can follow it.
  ASSERT_TRUE(dos::ParseDriveMap("# my drives\r\nC=/a,,GAMES\r\n\r\nE=/b,hd\n", '\n', out, error));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, dos::DriveKind::HD);
  EXPECT_EQ(out[0].label, "GAMES");
}

TEST(DosDriveMap, BadEntriesAreNamed) {
  // TWELVECHARSX is one character over the eleven a DOS label can hold. Entries are counted from 1
  // in the message, so the lone D is entry 2.
  struct Case {
    const char* text;
    const char* mentions;
  } const cases[] = {
      {"C=/a;D", "entry 2 \"D\""},
      {"1=/a", "letter"},
      {"C=", "no directory"},
      {"C=/a,tape", "unknown drive kind \"tape\""},
      {"C=/a,hd,TWELVECHARSX", "label"},
      {"C=/a,hd,A.B", "label"},
      {"C=/a;c=/b", "mapped twice"},
      {"C=/a,hd,L,x", "more than three"},
  };
  for (const Case& c : cases) {
    std::vector<dos::Drive> out;
    std::string error;
    EXPECT_FALSE(dos::ParseDriveMap(c.text, ';', out, error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << ": " << error;
  }
  std::vector<dos::Drive> out;
  std::string error;
  // The separator also picks the word in the message: line for a file, entry for a variable.
  EXPECT_FALSE(dos::ParseDriveMap("C=/a\nD=/b,optical\n", '\n', out, error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// InitDrives reads the host environment and working directory: each test
// sets them and puts them back.
class DosInitDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"VX_DRIVES", "XDG_CONFIG_HOME"}) {
      const char* v = std::getenv(name);
      // An empty optional records that the variable was not set, which differs from set but empty;
      // TearDown needs this to choose between setenv and unsetenv.
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    cwd_ = buf;
    tree.dir("vorlix/sub");
    tree.dir("games");
    tree.dir("config/vorlix");
    // The configuration directory moves into the temporary tree, so that the drives file of
    // whoever runs the tests has no effect.
    setenv("XDG_CONFIG_HOME", tree.path("config").c_str(), 1);
    unsetenv("VX_DRIVES");
    ASSERT_EQ(chdir(tree.path("vorlix/sub").c_str()), 0);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // Leave the temporary tree before the fixture is destroyed and the tree with it.
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
  }
  dostest::TempTree tree;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string cwd_;
};

TEST_F(DosInitDrives, DefaultIsTheCurrentDirectoryAlone) {
  std::string error;
  ASSERT_TRUE(dos::InitDrives(error)) << error;
  ASSERT_EQ(dos::Drives().size(), 1u);
  // The root is reported without a backslash here, while FullPath gives it as C:\.
  EXPECT_EQ(dos::CurrentDir(), "C:");
  EXPECT_EQ(dos::KindOf('C'), dos::DriveKind::HD);
  EXPECT_EQ(dos::KindOf('D'), dos::DriveKind::None);
}

TEST_F(DosInitDrives, VxDrivesWinsOverTheFile) {
  // Were this file used, D: would not be mapped and the working directory would lie on no drive,
  // so the checks below tell the two sources apart.
  tree.file("config/vorlix/drives", "C=" + tree.path("games") + "\n");
  setenv("VX_DRIVES",
         ("C=" + tree.path("vorlix") + ";D=" + tree.path("games") + ",cd,DISC").c_str(), 1);
  std::string error;
  ASSERT_TRUE(dos::InitDrives(error)) << error;
  EXPECT_EQ(dos::CurrentDir(), "C:\\SUB");
  EXPECT_EQ(dos::KindOf('D'), dos::DriveKind::CD);
  EXPECT_EQ(dos::VolumeLabel('D'), "DISC");

  setenv("VX_DRIVES", "C=/nonexistent-vx-dir", 1);
  EXPECT_FALSE(dos::InitDrives(error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  setenv("VX_DRIVES", "C=/tmp,optical", 1);
  EXPECT_FALSE(dos::InitDrives(error));
  // A result of 0 means that the message begins with the name of its source.
  EXPECT_EQ(error.rfind("VX_DRIVES: ", 0), 0u) << error;
  // The working directory must lie on a mapped drive.
  setenv("VX_DRIVES", ("C=" + tree.path("games")).c_str(), 1);
  EXPECT_FALSE(dos::InitDrives(error));
  EXPECT_NE(error.find("no mapped drive"), std::string::npos) << error;
}

TEST_F(DosInitDrives, DrivesFile) {
  tree.file("config/vorlix/drives", "# Vorlix drives\nC=" + tree.path("vorlix") +
                                        ",hd,MAIN\nG=" + tree.path("games") + ",floppy\n");
  std::string error;
  ASSERT_TRUE(dos::InitDrives(error)) << error;
  EXPECT_EQ(dos::CurrentDir(), "C:\\SUB");
  EXPECT_EQ(dos::KindOf('G'), dos::DriveKind::Floppy);

  tree.file("config/vorlix/drives",
            "C=" + tree.path("vorlix") + "\nG=" + tree.path("games") + ",tape\n");
  EXPECT_FALSE(dos::InitDrives(error));
  EXPECT_NE(error.find(tree.path("config/vorlix/drives")), std::string::npos) << error;
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;

  // A drives file that exists but holds no map is an error, not the default.
  std::filesystem::remove(tree.path("config/vorlix/drives"));
  // A directory under the file's name exists but cannot be read as a map.
  tree.dir("config/vorlix/drives");
  EXPECT_FALSE(dos::InitDrives(error));
  std::filesystem::remove(tree.path("config/vorlix/drives"));
  tree.file("config/vorlix/drives", "# nothing yet\n");
  EXPECT_FALSE(dos::InitDrives(error));
  EXPECT_NE(error.find("maps no drive"), std::string::npos) << error;

  // A map that a definition could rewrite through a drive is refused.
  tree.file("config/vorlix/drives", "C=" + tree.root() + "\n");
  EXPECT_FALSE(dos::InitDrives(error));
  EXPECT_NE(error.find("lies on drive C:"), std::string::npos) << error;
}

TEST(DosDisks, SpaceIsCappedAndUnmappedDrivesAnswerMinusOne) {
  dostest::TempTree tree;
  dostest::Map({dostest::Hd('C', tree.root())}, tree.root());
  struct statvfs v;
  ASSERT_EQ(statvfs(tree.root().c_str(), &v), 0);
  // f_blocks counts in units of f_frsize, so the product is the size in bytes.
  const unsigned long long hostTotal = static_cast<unsigned long long>(v.f_blocks) * v.f_frsize;
  Longint total, free;
  // Drives are numbered from 1 for A:, so 3 is C: and 4 is the unmapped D:.
  dos::DiskSpace(3, total, free);
  EXPECT_EQ(static_cast<unsigned long long>(total), std::min(hostTotal, 2147483647ULL));
  EXPECT_GE(free, 0);
  EXPECT_LE(free, total);
  Longint total0, free0;
  dos::DiskSpace(0, total0, free0);  // 0 is the current drive
  // Free space is not compared, since other programs can change it between the two calls.
  EXPECT_EQ(total0, total);
  dos::DiskSpace(4, total, free);
  EXPECT_EQ(total, -1);
  EXPECT_EQ(free, -1);
  dos::DiskSpace(200, total, free);
  EXPECT_EQ(total, -1);
  // The major version is in the high byte: 6.22 gives 1558.
  EXPECT_EQ(dos::DosVersion(), 6 * 256 + 22);
}

TEST(DosEnvironment, OnlyDosValuesReachADefinition) {
  // An entry without an equals sign or without a name is dropped and the rest still count.
  setenv("VX_DOSENV", "GAMEDIR=C:\\GAMES;broken;=nameless;PATH=C:\\BIN;blank=", 1);
  setenv("DEVOZOVA", "/vesa", 1);
  // This stands for any host variable that a definition must not see; the loop below also looks
  // for its value in the full list.
  setenv("VX_TEST_SECRET", "hunter2", 1);
  dos::InitEnvironment();
  EXPECT_EQ(dos::GetEnv("COMSPEC"), "C:\\COMMAND.COM");
  EXPECT_EQ(dos::GetEnv("prompt"), "$P$G");
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\BIN");  // VX_DOSENV overrides
  EXPECT_EQ(dos::GetEnv("GameDir"), "C:\\GAMES");
  EXPECT_EQ(dos::GetEnv("DEVOZOVA"), "/vesa");
  EXPECT_EQ(dos::GetEnv("BLANK"), "");
  EXPECT_EQ(dos::GetEnv("VX_TEST_SECRET"), "");
  EXPECT_EQ(dos::GetEnv("HOME"), "");
  for (const std::string& e : dos::Environment()) {
    EXPECT_EQ(e.find("hunter2"), std::string::npos);
    EXPECT_EQ(e.find("broken"), std::string::npos);
  }
  unsetenv("VX_DOSENV");
  unsetenv("DEVOZOVA");
  unsetenv("VX_TEST_SECRET");
  // Building the environment again drops the values set above, and PATH returns to its default.
  dos::InitEnvironment();
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\");
  EXPECT_EQ(dos::GetEnv("GAMEDIR"), "");
}

}  // namespace
