// Tree walks through open directories must answer exactly as the path calls
// do for the same DOS paths: on names that need aliases or that the path
// calls refuse, on links inside and outside the drive, when the tree
// changes while the walk holds parts of it, and when the walk runs out of
// room to keep directories open.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dos_fixture.h"
#include "platform/dos_internal.h"

namespace {

namespace dos = platform::dos;
namespace fs = std::filesystem;
using Names = std::vector<std::string>;

bool PathExists(const std::string& path) {
  dos::SearchRec rec;
  return dos::FindFirst(path, dos::kAnyFile, rec) == dos::kOk;
}

Names PathSubdirs(const std::string& pattern) {
  Names out;
  dos::SearchRec rec;
  for (int rc = dos::FindFirst(pattern, dos::kDirectory, rec); rc == dos::kOk;
       rc = dos::FindNext(rec))
    if (rec.Attr & dos::kDirectory) out.push_back(rec.Name.str());
  return out;
}

Names WalkSubdirs(dos::WalkDir& dir, const std::string& pattern) {
  std::vector<Str12> names;
  dir.Subdirs(pattern, names);
  Names out;
  for (const Str12& n : names) out.push_back(n.str());
  return out;
}

int OpenFiles() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.is_symlink() ? 1 : 0;
  return n;
}

// Names asked of every directory: plain ones, wildcards, aliases, names
// the path calls refuse or take as further directories, the device.
const char* const kAsked[] = {"*.*",
                              "*",
                              "GAME.EXE",
                              "game.*",
                              "GAME",
                              "LONGNA~1.TXT",
                              "long name.txt",
                              "NUL",
                              "A.B.C",
                              ".",
                              "..",
                              "SUB\\X",
                              "",
                              "GAME.EXE.",
                              "*.DAT",
                              "?????",
                              "INLINK",
                              "OUTLINK",
                              "D5",
                              ".AB",
                              "HIDDEN~1",
                              "FIFO",
                              "DANGLING",
                              "C:X",
                              "..\\GAMES",
                              "SUB",
                              "GAMES~1",
                              "LONGDI~2"};

class DosWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("outside/GAME.EXE", "x");
    for (const char* f :
         {"games/GAME.EXE", "games/game.dat", "games/long name.txt", "games/sub/X",
          "GAMES/GAME.COM", "long directory one/GAME.EXE", "long directory two/sub/X",
          "archive.tar.gz/A.DAT", "what?/GAME.EXE", "back\\slash/GAME.EXE", "c:olon/GAME.EXE",
          ".hidden/GAME.EXE", ".ab/GAME.EXE", "d5", "D5/GAME.EXE", "locked/inner/GAME.EXE"})
      tree.file("drive/" + std::string(f), "x");
    fs::create_directory_symlink(tree.path("drive/games"), tree.path("drive/INLINK"));
    fs::create_directory_symlink(tree.path("outside"), tree.path("drive/OUTLINK"));
    fs::create_directory_symlink(tree.path("nowhere"), tree.path("drive/DANGLING"));
    ASSERT_EQ(mkfifo(tree.path("drive/games/FIFO").c_str(), 0644), 0);
    chmod(tree.path("drive/locked").c_str(), 0);
    dostest::Map({dostest::Hd('C', tree.path("drive"))}, tree.path("drive"));
  }
  void TearDown() override {
    dos::detail::ShiftListingClock(0);
    dos::detail::SetWalkBounds(0, 0);
  }

  // Holds everything `dir` answers against the path calls, then walks on
  // into its subdirectories as the game search does: each opened and
  // left idle in turn, then each opened again and entered.
  void Compare(dos::WalkDir& dir) {
    const std::string& p = dir.Path();
    const Names subs = PathSubdirs(p + "*.*");
    EXPECT_EQ(WalkSubdirs(dir, p + "*.*"), subs) << p;
    EXPECT_EQ(WalkSubdirs(dir, p + "G*.*"), PathSubdirs(p + "G*.*")) << p;
    for (const char* name : kAsked)
      EXPECT_EQ(dir.Exists(p + name), PathExists(p + name)) << p + name;
    for (const char* other : {"C:\\GAMES\\GAME.EXE", "C:\\games\\game.dat", "OUTLINK\\GAME.EXE"})
      EXPECT_EQ(dir.Exists(other), PathExists(other)) << p << " " << other;
    if (p.size() > 40) return;
    std::vector<dos::WalkDir> kids(subs.size());
    for (std::size_t i = 2; i < subs.size(); ++i) {
      kids[i].Open(dir, subs[i]);
      EXPECT_EQ(kids[i].Path(), p + subs[i] + "\\");
      EXPECT_EQ(kids[i].Exists(p + subs[i] + "\\GAME.EXE"), PathExists(p + subs[i] + "\\GAME.EXE"));
      kids[i].Idle();
    }
    for (std::size_t i = 2; i < subs.size(); ++i) {
      kids[i].Open(dir, subs[i]);
      opened += kids[i].IsOpen();
      Compare(kids[i]);
      kids[i].Close();
    }
  }
  void CompareAll() {
    const int files = OpenFiles();
    opened = 0;
    for (const char* start : {"C:\\", "games\\", "C:\\LONGDI~2\\"}) {
      dos::WalkDir root;
      root.Open(start);
      EXPECT_EQ(root.IsOpen(), dos::detail::CachesOn()) << start;
      Compare(root);
    }
    // The directories the path calls reach are held open, except with every
    // cache off; none stays open after the walk.
    if (dos::detail::CachesOn())
      EXPECT_GE(opened, 10);
    else
      EXPECT_EQ(opened, 0);
    EXPECT_EQ(OpenFiles(), files);
  }

  dostest::TempTree tree;
  int opened = 0;
};

TEST_F(DosWalk, AnswersAsThePathCallsDo) {
  // Listings read just after the tree was made, which the walk reads anew
  // each time; then listings that count as settled, which it keeps.
  CompareAll();
  dos::detail::ShiftListingClock(3600LL * 1000000000LL);
  CompareAll();
  // Names with aliases and the entries the path calls refuse are listed;
  // links off the drive or nowhere are not.
  dos::WalkDir root;
  root.Open("C:\\");
  const Names subs = WalkSubdirs(root, "C:\\*.*");
  for (const char* name : {"ARCHIV~1.GZ", "HIDDEN~1", "INLINK", "WHAT?", "C:OLON", "BACK\\S~1",
                           "GAMES", "GAMES~1", "LONGDI~1", "LONGDI~2", ".AB", "LOCKED"})
    EXPECT_EQ(std::count(subs.begin(), subs.end(), name), 1) << name;
  for (const char* name : {"OUTLINK", "DANGLING", "OUTSIDE"})
    EXPECT_EQ(std::count(subs.begin(), subs.end(), name), 0) << name;
}

// Changes made while the walk holds a directory idle (between its test and
// its entry) show when it is opened again, as they do through the paths.
TEST_F(DosWalk, ChangesWhileIdleShow) {
  dos::detail::ShiftListingClock(3600LL * 1000000000LL);
  struct Case {
    const char* what;
    void (*change)(const dostest::TempTree&);
    bool game;   // C:\SAVES\GAME.EXE exists afterwards
    Names subs;  // the subdirectories of C:\SAVES\ afterwards
  } const cases[] = {
      {"nothing", [](const dostest::TempTree&) {}, false, {".", ".."}},
      {"the game and a directory added",
       [](const dostest::TempTree& t) {
         t.file("drive/saves/game.exe");
         t.dir("drive/saves/new");
       },
       true,
       {".", "..", "NEW"}},
      {"the directory replaced by another",
       [](const dostest::TempTree& t) {
         fs::rename(t.path("drive/saves"), t.path("drive/old"));
         t.file("drive/saves/GAME.EXE");
       },
       true,
       {".", ".."}},
      {"the directory replaced by a link off the drive",
       [](const dostest::TempTree& t) {
         fs::remove_all(t.path("drive/saves"));
         fs::create_directory_symlink(t.path("outside"), t.path("drive/saves"));
       },
       false,
       {}},
      {"the directory removed",
       [](const dostest::TempTree& t) { fs::remove_all(t.path("drive/saves")); },
       false,
       {}},
      {"its name taken by a file",
       [](const dostest::TempTree& t) {
         fs::remove_all(t.path("drive/saves"));
         t.file("drive/SAVES");
       },
       false,
       {}},
  };
  // Kept open while idle, then closed while idle with its listing kept.
  for (const long openDirs : {0L, 1L}) {
    dos::detail::SetWalkBounds(openDirs, 0);
    for (const Case& c : cases) {
      for (const char* gone : {"drive/saves", "drive/SAVES", "drive/old"})
        fs::remove_all(tree.path(gone));
      tree.dir("drive/saves");
      dos::WalkDir root;
      root.Open("C:\\");
      ASSERT_TRUE(root.IsOpen() || !dos::detail::CachesOn());
      dos::WalkDir saves;
      saves.Open(root, "SAVES");
      EXPECT_FALSE(saves.Exists("C:\\SAVES\\GAME.EXE")) << c.what << " " << openDirs;
      EXPECT_EQ(WalkSubdirs(saves, "C:\\SAVES\\*.*"), (Names{".", ".."}))
          << c.what << " " << openDirs;
      saves.Idle();
      c.change(tree);
      saves.Open(root, "SAVES");
      if (!c.subs.empty()) {
        EXPECT_EQ(saves.IsOpen(), dos::detail::CachesOn()) << c.what;
      }
      EXPECT_EQ(saves.Exists("C:\\SAVES\\GAME.EXE"), c.game) << c.what << " " << openDirs;
      EXPECT_EQ(PathExists("C:\\SAVES\\GAME.EXE"), c.game) << c.what << " " << openDirs;
      EXPECT_EQ(WalkSubdirs(saves, "C:\\SAVES\\*.*"), c.subs) << c.what << " " << openDirs;
      EXPECT_EQ(PathSubdirs("C:\\SAVES\\*.*"), c.subs) << c.what << " " << openDirs;
    }
  }
}

// What an entry is can change without its directory changing (a link's
// target replaced elsewhere): every question asks about it anew.
TEST_F(DosWalk, WhatAnEntryIsIsAskedAnew) {
  dos::detail::ShiftListingClock(3600LL * 1000000000LL);
  tree.dir("drive/x");
  tree.dir("drive/a/sub");
  fs::create_directory_symlink(tree.path("drive/a"), tree.path("drive/x/L"));
  dos::WalkDir root;
  root.Open("C:\\");
  dos::WalkDir x;
  x.Open(root, "X");
  EXPECT_TRUE(x.Exists("C:\\X\\L"));
  EXPECT_EQ(WalkSubdirs(x, "C:\\X\\*.*"), (Names{".", "..", "L"}));
  fs::rename(tree.path("drive/a"), tree.path("drive/old"));
  fs::create_directory_symlink(tree.path("outside"), tree.path("drive/a"));
  EXPECT_FALSE(x.Exists("C:\\X\\L"));
  EXPECT_FALSE(PathExists("C:\\X\\L"));
  EXPECT_EQ(WalkSubdirs(x, "C:\\X\\*.*"), (Names{".", ".."}));
  EXPECT_EQ(PathSubdirs("C:\\X\\*.*"), (Names{".", ".."}));
}

// With room for only a few open directories and kept names, the walk
// closes what it cannot keep and opens it again when it comes back.
TEST_F(DosWalk, BoundedRoomGivesTheSameAnswers) {
  for (int i = 0; i < 12; ++i)
    tree.file("drive/many/D" + std::to_string(i) + (i % 3 ? "/GAME.EXE" : "/OTHER.EXE"));
  dos::detail::ShiftListingClock(3600LL * 1000000000LL);
  dos::detail::SetWalkBounds(4, 3);
  const int files = OpenFiles();
  dos::WalkDir many;
  many.Open("C:\\MANY\\");
  const Names subs = WalkSubdirs(many, "C:\\MANY\\*.*");
  ASSERT_EQ(subs.size(), 14u);
  std::vector<dos::WalkDir> kids(subs.size());
  for (std::size_t i = 2; i < subs.size(); ++i) {
    kids[i].Open(many, subs[i]);
    EXPECT_EQ(kids[i].Exists(kids[i].Path() + "GAME.EXE"), PathExists(kids[i].Path() + "GAME.EXE"));
    kids[i].Idle();
    EXPECT_LE(OpenFiles(), files + 5);
  }
  for (std::size_t i = 2; i < subs.size(); ++i) {
    kids[i].Open(many, subs[i]);
    EXPECT_EQ(kids[i].Exists(kids[i].Path() + "GAME.EXE"), PathExists(kids[i].Path() + "GAME.EXE"))
        << subs[i];
    EXPECT_EQ(kids[i].Exists(kids[i].Path() + "OTHER.EXE"),
              PathExists(kids[i].Path() + "OTHER.EXE"))
        << subs[i];
    kids[i].Close();
  }
  kids.clear();
  many.Close();
  EXPECT_EQ(OpenFiles(), files);
}

// Directories the walk can open but not search (read permission only) or
// not open at all answer as through the paths: their entries' status cannot
// be read, so the paths leave them out. The checks run as an ordinary user
// (root reads everything), in a child process when the tests run as root.
TEST_F(DosWalk, UnreadableDirectoriesAnswerAsThroughThePaths) {
  for (const char* f : {"rdonly/GAME.EXE", "rdonly/GAME.D/X", "rdonly/sub/GAME.EXE",
                        "open/GAME.EXE", "open/sub/GAME.EXE"})
    tree.file("drive/" + std::string(f), "x");
  chmod(tree.root().c_str(), 0755);
  chmod(tree.path("drive/rdonly").c_str(), 0444);
  dos::detail::ShiftListingClock(3600LL * 1000000000LL);
  auto mismatches = [] {
    int bad = 0;
    auto check = [&](bool same, const std::string& what) {
      if (!same) std::fprintf(stderr, "differs: %s\n", what.c_str());
      bad += same ? 0 : 1;
    };
    dos::WalkDir root;
    root.Open("C:\\");
    for (const char* name : {"RDONLY", "LOCKED", "OPEN"}) {
      dos::WalkDir dir;
      for (int round = 0; round < 2; ++round) {  // tested, then entered
        dir.Open(root, name);
        const std::string p = dir.Path();
        check(WalkSubdirs(dir, p + "*.*") == PathSubdirs(p + "*.*"), p + "*.*");
        for (const char* asked : {"*.*", "GAME.*", "GAME.EXE", "GAME.D", "SUB", "SUB\\GAME.EXE"})
          check(dir.Exists(p + asked) == PathExists(p + asked), p + asked);
        dos::WalkDir sub;
        sub.Open(dir, "SUB");
        check(sub.Exists(p + "SUB\\GAME.EXE") == PathExists(p + "SUB\\GAME.EXE"), p + "SUB");
        dir.Idle();
      }
    }
    return bad;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(mismatches(), 0);
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
    _exit(!dropped ? 2 : mismatches() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
