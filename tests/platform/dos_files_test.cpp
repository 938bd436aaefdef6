// DOS paths and file calls on a temporary drive: resolution without regard
// to case, staying inside the drive, handles, read-only files and drives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "dos_fixture.h"

namespace {

namespace dos = platform::dos;
using dostest::TempTree;

// Runs the DOS file calls against a small host tree mapped as drive C: and checks both the DOS
// answer and what is left on the host. The fixture builds tree and map anew for each test, and
// puts a directory named outside next to the drive's root, so that a path escaping the drive would
// find something. Failures are compared as DOS codes: 2 for a missing file, 3 for a missing
// directory on the way, 5 for access denied. Tests that need more drives or another current
// directory call Map again.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("drive/Games/Save1.dat", "0123456789");
    tree.file("drive/Games/long save name.dat", "long");
    tree.file("drive/readme.txt", "hello");
    tree.dir("drive/Empty");
    tree.file("outside/secret.txt", "secret");
    dostest::Map({dostest::Hd('C', tree.path("drive"))}, tree.path("drive"));
  }
  // Folds both outcomes into one string, so that a table can expect either the content or, for
  // example, "error 3".
  std::string Content(std::string_view path) {
    std::vector<Byte> data;
    const int err = dos::ReadFile(path, data);
    if (err) return "error " + std::to_string(err);
    return std::string(data.begin(), data.end());
  }
  TempTree tree;
};

// The last case shows why \"..\" must stop at the root: the path becomes C:\OUTSIDE\SECRET.TXT,
// and the drive has no such directory, although the host has one beside it.
TEST_F(DosFiles, PathsResolveWithoutRegardToCaseAndNeverLeaveTheDrive) {
  struct Case {
    const char* path;
    const char* content;
  } const cases[] = {
      {"GAMES\\SAVE1.DAT", "0123456789"},
      {"c:\\games\\save1.dat", "0123456789"},
      {"C:/Games/Save1.dat", "0123456789"},
      {"\\GAMES\\.\\SAVE1.DAT", "0123456789"},
      {"GAMES\\LONGSA~1.DAT", "long"},
      {"GAMES\\long save name.dat", "long"},
      {"..\\..\\README.TXT", "hello"},  // ".." at the root stays there
      {"GAMES\\..\\..\\..\\readme.txt", "hello"},
      {"README.TXT.", "hello"},  // a trailing dot is no extension
      {"README.TX", "error 2"},
      {"NOSUCH\\README.TXT", "error 3"},
      {"README.TXT\\X", "error 3"},  // a file is no directory
      {"G*\\SAVE1.DAT", "error 3"},
      {"D:\\README.TXT", "error 3"},  // unmapped drive
      {"GAMES", "error 5"},           // a directory cannot be opened
      {"..\\outside\\secret.txt", "error 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Content(c.path), c.content) << c.path;
}

TEST_F(DosFiles, SymbolicLinkLeadingOutsideCountsAsMissing) {
  // One link is to a directory and one to a file, because they fail differently: the first is a
  // missing part of the path, error 3, the second a missing file, error 2.
  ASSERT_EQ(symlink(tree.path("outside").c_str(), tree.path("drive/out").c_str()), 0);
  ASSERT_EQ(symlink(tree.path("outside/secret.txt").c_str(), tree.path("drive/LEAK.TXT").c_str()),
            0);
  ASSERT_EQ(symlink(tree.path("drive/Games").c_str(), tree.path("drive/inside").c_str()), 0);
  EXPECT_EQ(Content("OUT\\SECRET.TXT"), "error 3");
  EXPECT_EQ(Content("LEAK.TXT"), "error 2");
  EXPECT_EQ(Content("INSIDE\\SAVE1.DAT"), "0123456789");  // a link within the drive works
  EXPECT_EQ(dos::ChDir("OUT"), dos::kPathNotFound);
  const auto names = dostest::List("*.*");
  EXPECT_EQ(std::count(names.begin(), names.end(), "LEAK.TXT"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "OUT"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "INSIDE"), 1);
  // Neither creating nor renaming onto the link's name reaches outside.
  int h;
  // Opening the link says that the file is missing, yet its name is not free: creating it is
  // refused, as writing through the link would change the file outside.
  EXPECT_EQ(dos::Create("LEAK.TXT", h), dos::kAccessDenied);
  EXPECT_EQ(dos::Rename("README.TXT", "LEAK.TXT"), dos::kAccessDenied);
  EXPECT_EQ(tree.read("outside/secret.txt"), "secret");
}

TEST_F(DosFiles, SameFileSeesThroughSpellingsLinksAndDrives) {
  ASSERT_EQ(symlink(tree.path("drive/Games").c_str(), tree.path("drive/inside").c_str()), 0);
  // G: is mapped onto a directory inside C:, so one host file has a path on both drives.
  dostest::Map({dostest::Hd('C', tree.path("drive")), dostest::Hd('G', tree.path("drive/Games"))},
               tree.path("drive"));
  EXPECT_TRUE(dos::SameFile("GAMES\\SAVE1.DAT", "c:\\games\\.\\save1.dat"));
  EXPECT_TRUE(dos::SameFile("GAMES\\SAVE1.DAT", "INSIDE\\SAVE1.DAT"));
  EXPECT_TRUE(dos::SameFile("GAMES\\SAVE1.DAT", "G:\\SAVE1.DAT"));
  EXPECT_TRUE(dos::SameFile("G:\\", "C:\\GAMES"));
  EXPECT_FALSE(dos::SameFile("GAMES\\SAVE1.DAT", "README.TXT"));
  // A file that does not exist is not the same as anything, not even under the same spelling.
  EXPECT_FALSE(dos::SameFile("GAMES\\NOSUCH.DAT", "GAMES\\NOSUCH.DAT"));
}

TEST_F(DosFiles, NewNamesAreCreatedInCapitals) {
  // Only the new part is put in capitals; the existing directory keeps its host name Games.
  ASSERT_EQ(dos::WriteFile("games\\new.sav", "x", 1), dos::kOk);
  EXPECT_EQ(tree.read("drive/Games/NEW.SAV"), "x");
  // The name is cut to eight characters and the extension to three, giving VERYLONG.TEX.
  ASSERT_EQ(dos::WriteFile("verylongname.text", "y", 1), dos::kOk);  // DOS cuts to 8.3
  EXPECT_EQ(tree.read("drive/VERYLONG.TEX"), "y");
  ASSERT_EQ(dos::WriteFile("plain.", "z", 1), dos::kOk);
  EXPECT_TRUE(tree.exists("drive/PLAIN"));
  ASSERT_EQ(dos::MkDir("newdir"), dos::kOk);
  EXPECT_TRUE(tree.exists("drive/NEWDIR"));
  // An existing file keeps its host name when rewritten.
  ASSERT_EQ(dos::WriteFile("README.TXT", "bye", 3), dos::kOk);
  EXPECT_EQ(tree.read("drive/readme.txt"), "bye");
  EXPECT_FALSE(tree.exists("drive/README.TXT"));
  int h;
  // A wildcard or a second dot cannot be part of a new name, and both are reported as a bad path,
  // like a missing directory.
  EXPECT_EQ(dos::Create("BAD*.TXT", h), dos::kPathNotFound);
  EXPECT_EQ(dos::Create("A.B.C", h), dos::kPathNotFound);
  EXPECT_EQ(dos::Create("NOSUCH\\X.TXT", h), dos::kPathNotFound);
}

TEST_F(DosFiles, HandlesReadWriteSeekTruncate) {
  int h;
  ASSERT_EQ(dos::Open("GAMES\\SAVE1.DAT", dos::OpenMode::ReadWrite, h), dos::kOk);
  // DOS keeps handles 0 to 4 for its standard devices, so files start at 5.
  EXPECT_GE(h, 5);
  std::uint32_t pos, done, size;
  char buf[16] = {};
  // Reading three bytes from 4 leaves the position at 7, and going back two gives 5. Writing AB
  // there turns the content into 01234AB789.
  ASSERT_EQ(dos::Seek(h, 4, dos::SeekFrom::Begin, pos), dos::kOk);
  ASSERT_EQ(dos::Read(h, buf, 3, done), dos::kOk);
  EXPECT_EQ(std::string(buf, done), "456");
  ASSERT_EQ(dos::Seek(h, -2, dos::SeekFrom::Current, pos), dos::kOk);
  EXPECT_EQ(pos, 5u);
  ASSERT_EQ(dos::Write(h, "AB", 2, done), dos::kOk);
  EXPECT_EQ(done, 2u);
  ASSERT_EQ(dos::Seek(h, -1, dos::SeekFrom::End, pos), dos::kOk);
  EXPECT_EQ(pos, 9u);
  ASSERT_EQ(dos::Read(h, buf, 16, done), dos::kOk);
  EXPECT_EQ(done, 1u);  // a short read at the end is no error
  ASSERT_EQ(dos::Read(h, buf, 16, done), dos::kOk);
  EXPECT_EQ(done, 0u);
  // The file has ten bytes, so eleven back from the end would lie before its start.
  EXPECT_EQ(dos::Seek(h, -11, dos::SeekFrom::End, pos), dos::kInvalidFunction);
  ASSERT_EQ(dos::Seek(h, 8, dos::SeekFrom::Begin, pos), dos::kOk);
  // Truncate cuts at the current position, so seeking to 8 first leaves eight bytes, 01234AB7.
  ASSERT_EQ(dos::Truncate(h), dos::kOk);
  ASSERT_EQ(dos::FileSize(h, size), dos::kOk);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(dos::Close(h), dos::kOk);
  EXPECT_EQ(tree.read("drive/Games/Save1.dat"), "01234AB7");
  // A closed handle is gone.
  EXPECT_EQ(dos::Close(h), dos::kInvalidHandle);
  EXPECT_EQ(dos::Read(h, buf, 1, done), dos::kInvalidHandle);
  EXPECT_EQ(dos::Write(99, buf, 1, done), dos::kInvalidHandle);
}

TEST_F(DosFiles, HandlesRunOutAndAreReused) {
  std::vector<int> handles;
  int h = -1, err;
  // The bound of 1000 ends the loop even if the layer never runs out of handles; the assertion
  // after it then fails.
  while ((err = dos::Open("README.TXT", dos::OpenMode::Read, h)) == dos::kOk &&
         handles.size() < 1000)
    handles.push_back(h);
  EXPECT_EQ(err, dos::kTooManyOpenFiles);
  EXPECT_GE(handles.size(), 20u);  // DOS's FILES=20 at the least
  ASSERT_LT(handles.size(), 1000u);
  // The fourth handle has open ones on both sides, so getting its number back shows that gaps are
  // filled first.
  const int freed = handles[3];
  ASSERT_EQ(dos::Close(freed), dos::kOk);
  ASSERT_EQ(dos::Open("README.TXT", dos::OpenMode::Read, h), dos::kOk);
  EXPECT_EQ(h, freed);  // the lowest free number, as DOS gives it
  // The freed number is open again by now, so closing the whole list closes it too.
  for (int x : handles) dos::Close(x);
}

TEST_F(DosFiles, HandleModesRefuseTheOtherDirection) {
  int r, w;
  std::uint32_t done;
  char buf[4];
  // Both handles are open on one file at the same time, each with its own mode and position.
  ASSERT_EQ(dos::Open("README.TXT", dos::OpenMode::Read, r), dos::kOk);
  ASSERT_EQ(dos::Open("README.TXT", dos::OpenMode::Write, w), dos::kOk);
  EXPECT_NE(r, w);
  EXPECT_EQ(dos::Write(r, "x", 1, done), dos::kAccessDenied);
  EXPECT_EQ(dos::Truncate(r), dos::kAccessDenied);
  EXPECT_EQ(dos::Read(w, buf, 1, done), dos::kAccessDenied);
  // Opening for writing keeps the content.
  ASSERT_EQ(dos::Write(w, "J", 1, done), dos::kOk);
  dos::Close(w);
  // The read handle was opened before the write but sees it. Its refused calls did not move it, so
  // it still reads from the start: hello has become Jello, and four bytes give Jell.
  ASSERT_EQ(dos::Read(r, buf, 4, done), dos::kOk);
  EXPECT_EQ(std::string(buf, done), "Jell");
  dos::Close(r);
}

TEST_F(DosFiles, ReadOnlyFilesRefuseWrites) {
  // Taking away the host's write permission is what shows up as the DOS read-only attribute.
  ASSERT_EQ(chmod(tree.path("drive/readme.txt").c_str(), 0444), 0);
  Byte attr;
  ASSERT_EQ(dos::GetAttributes("README.TXT", attr), dos::kOk);
  EXPECT_EQ(attr, dos::kArchive | dos::kReadOnly);
  int h;
  EXPECT_EQ(dos::Open("README.TXT", dos::OpenMode::Write, h), dos::kAccessDenied);
  EXPECT_EQ(dos::Open("README.TXT", dos::OpenMode::ReadWrite, h), dos::kAccessDenied);
  EXPECT_EQ(dos::Create("README.TXT", h), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete("README.TXT"), dos::kAccessDenied);
  EXPECT_EQ(Content("README.TXT"), "hello");
  ASSERT_EQ(dos::GetAttributes("GAMES", attr), dos::kOk);
  // The whole byte is compared: a directory carries no archive bit, unlike the file above.
  EXPECT_EQ(attr, dos::kDirectory);
}

TEST_F(DosFiles, CdDriveRefusesEveryWrite) {
  // E: lies on a host directory that can be written to, so the refusals below come from the
  // drive's kind and not from the host.
  dostest::Map({dostest::Hd('C', tree.path("drive")),
                dos::Drive{'E', tree.path("drive/Games"), dos::DriveKind::CD, "DISC"}},
               tree.path("drive"));
  int h;
  EXPECT_EQ(dos::Open("E:\\SAVE1.DAT", dos::OpenMode::Write, h), dos::kAccessDenied);
  EXPECT_EQ(dos::Create("E:\\NEW.DAT", h), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete("E:\\SAVE1.DAT"), dos::kAccessDenied);
  EXPECT_EQ(dos::Rename("E:\\SAVE1.DAT", "E:\\OTHER.DAT"), dos::kAccessDenied);
  EXPECT_EQ(dos::MkDir("E:\\SUB"), dos::kAccessDenied);
  Byte attr;
  ASSERT_EQ(dos::GetAttributes("E:\\SAVE1.DAT", attr), dos::kOk);
  // A file on a CD drive reports read-only whatever its host permissions are.
  EXPECT_EQ(attr & dos::kReadOnly, dos::kReadOnly);
  EXPECT_EQ(Content("E:\\SAVE1.DAT"), "0123456789");
  EXPECT_FALSE(tree.exists("drive/Games/NEW.DAT"));
  Longint total, free;
  // Drive 5 is E:, and a CD has no free space.
  dos::DiskSpace(5, total, free);
  EXPECT_EQ(free, 0);
}

TEST_F(DosFiles, DeleteRenameAndDirectories) {
  EXPECT_EQ(dos::Delete("NOSUCH.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::Delete("NOSUCH\\X.TXT"), dos::kPathNotFound);
  EXPECT_EQ(dos::Delete("GAMES"), dos::kAccessDenied);
  EXPECT_EQ(dos::Delete("*.TXT"), dos::kFileNotFound);  // no wildcards here

  // Rename does not replace an existing file.
  EXPECT_EQ(dos::Rename("README.TXT", "GAMES\\SAVE1.DAT"), dos::kFileExists);
  EXPECT_EQ(dos::Rename("NOSUCH.TXT", "X.TXT"), dos::kFileNotFound);
  EXPECT_EQ(dos::Rename("README.TXT", "NOSUCH\\X.TXT"), dos::kPathNotFound);
  // A new name in another directory moves the file, and the new name is put in capitals like that
  // of a created file.
  ASSERT_EQ(dos::Rename("readme.txt", "games\\moved.txt"), dos::kOk);
  EXPECT_EQ(tree.read("drive/Games/MOVED.TXT"), "hello");
  ASSERT_EQ(dos::Delete("GAMES\\MOVED.TXT"), dos::kOk);
  EXPECT_FALSE(tree.exists("drive/Games/MOVED.TXT"));

  // A directory that already exists gives access denied, not a code of its own.
  EXPECT_EQ(dos::MkDir("GAMES"), dos::kAccessDenied);
  EXPECT_EQ(dos::MkDir("NOSUCH\\SUB"), dos::kPathNotFound);
  EXPECT_EQ(dos::RmDir("GAMES"), dos::kAccessDenied);  // not empty
  EXPECT_EQ(dos::RmDir("NOSUCH"), dos::kPathNotFound);
  ASSERT_EQ(dos::ChDir("EMPTY"), dos::kOk);
  // Removing the current directory has its own error code, while renaming it gives access denied.
  // Both are refused until ChDir has left it.
  EXPECT_EQ(dos::RmDir("\\EMPTY"), dos::kCurrentDirectory);
  EXPECT_EQ(dos::Rename("\\EMPTY", "\\OTHER"), dos::kAccessDenied);
  ASSERT_EQ(dos::ChDir(".."), dos::kOk);
  EXPECT_EQ(dos::RmDir("EMPTY"), dos::kOk);
  EXPECT_FALSE(tree.exists("drive/Empty"));
}

TEST_F(DosFiles, CurrentDirectoryAndFullPaths) {
  // The host directory passed to Map picks both the current drive and its current directory.
  dostest::Map({dostest::Hd('C', tree.path("drive")), dostest::Hd('D', tree.path("outside"))},
               tree.path("drive/Games"));
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::CurrentDir(), "C:\\GAMES");
  std::string full;
  ASSERT_TRUE(dos::FullPath("long save name.dat", full));
  EXPECT_EQ(full, "C:\\GAMES\\LONGSA~1.DAT");
  // FullPath works on names that do not exist yet: \"..\" leaves GAMES, and the missing parts are
  // put in capitals.
  ASSERT_TRUE(dos::FullPath("..\\new\\file.txt", full));
  EXPECT_EQ(full, "C:\\NEW\\FILE.TXT");
  ASSERT_TRUE(dos::FullPath("\\", full));
  EXPECT_EQ(full, "C:\\");
  // Without a mapped drive there is no full path to give, so the call fails.
  EXPECT_FALSE(dos::FullPath("Q:\\X", full));
  // DOS keeps a current directory per drive; CHDIR leaves the drive alone.
  ASSERT_EQ(dos::ChDir("D:\\"), dos::kOk);
  EXPECT_EQ(dos::CurrentDir(), "C:\\GAMES");
  EXPECT_EQ(dos::ChDir("\\NOSUCH"), dos::kPathNotFound);
  EXPECT_EQ(dos::ChDir("README.TXT"), dos::kPathNotFound);
  ASSERT_EQ(dos::SetCurrentDrive('d'), dos::kOk);
  EXPECT_EQ(dos::CurrentDir(), "D:");
  EXPECT_EQ(Content("SECRET.TXT"), "secret");
  // C: still stands in GAMES although D: is now current, so the name without a directory is found
  // there.
  EXPECT_EQ(Content("C:SAVE1.DAT"), "0123456789");  // relative to C:'s own directory
  EXPECT_EQ(dos::SetCurrentDrive('Q'), dos::kInvalidDrive);
  // The host directory must lie on a mapped drive.
  std::string error;
  // SetDrives is called directly here because this map is meant to fail and its message is
  // checked.
  EXPECT_FALSE(dos::SetDrives({dostest::Hd('C', tree.path("drive"))}, tree.path("outside"), error));
  EXPECT_NE(error.find("no mapped drive"), std::string::npos) << error;
}

TEST_F(DosFiles, NulDeviceSwallowsWritesInEveryDirectory) {
  int h;
  std::uint32_t done = 0;
  char buf[4];
  // The device takes all three bytes, reads as empty, and leaves no file on the host.
  ASSERT_EQ(dos::Create("GAMES\\NUL", h), dos::kOk);
  ASSERT_EQ(dos::Write(h, "abc", 3, done), dos::kOk);
  EXPECT_EQ(done, 3u);
  ASSERT_EQ(dos::Read(h, buf, 4, done), dos::kOk);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(dos::Close(h), dos::kOk);
  EXPECT_FALSE(tree.exists("drive/Games/NUL"));
  // The directory in front of NUL still has to exist.
  EXPECT_EQ(dos::Open("NOSUCH\\NUL", dos::OpenMode::Write, h), dos::kPathNotFound);
  // "IF EXIST DIR\NUL": found exactly where the directory exists.
  EXPECT_EQ(dostest::List("GAMES\\NUL"), std::vector<std::string>{"NUL"});
  // A search for the dot finds the directory itself under its own name.
  EXPECT_EQ(dostest::List("GAMES\\."), std::vector<std::string>{"GAMES"});
}

TEST_F(DosFiles, FileTimesInDosPackedForm) {
  struct Case {
    int year, month, day, hour, minute, second;
    // A date packs the years since 1980 from bit 9, the month from bit 5 and the day below; a time
    // packs hours from bit 11, minutes from bit 5 and half seconds. So 2026 is stored as 46 and 27
    // seconds as 13. Times before 1980 become midnight on the first day, which drops the noon of
    // the 1975 case.
    Word date, time;
  } const cases[] = {
      {2026, 12, 20, 20, 17, 27, (46 << 9) | (12 << 5) | 20, (20 << 11) | (17 << 5) | 13},
      {1980, 1, 1, 0, 0, 0, (1 << 5) | 1, 0},
      {1975, 6, 1, 12, 0, 0, (1 << 5) | 1, 0},  // before DOS's first day
  };
  for (const Case& c : cases) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // With -1 mktime itself works out whether summer time applies, so the fields are taken as
    // local time on any host.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.path("drive/readme.txt").c_str(), times, 0), 0);
    Word time = 0, date = 0;
    ASSERT_EQ(dos::GetFileTime("README.TXT", time, date), dos::kOk);
    EXPECT_EQ(date, c.date) << c.year;
    EXPECT_EQ(time, c.time) << c.year;
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("README.TXT", 0, rec), dos::kOk);
    // A search record holds both in one number, with the date in the high 16 bits and the time in
    // the low 16.
    EXPECT_EQ(static_cast<std::uint32_t>(rec.Time), std::uint32_t{c.date} << 16 | c.time);
  }
  Word time, date;
  EXPECT_EQ(dos::GetFileTime("NOSUCH.TXT", time, date), dos::kFileNotFound);
}

}  // namespace
