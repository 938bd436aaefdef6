// Our directory search against DOSBox's own DOS on the same host directory:
// the same names (aliases included), attributes, order and end codes, both
// in-process and through `vxdos dir`.
#include <gtest/gtest.h>

#include <cstdio>

#include "dos_fixture.h"
#include "dosbox/dosbox_findlist.h"

namespace {

namespace dos = platform::dos;

// Runs the same searches through DOSBox and through our FindFirst and FindNext, then compares
// names, attributes and end code. Ours gathers one search into the Listing form that the DOSBox
// side also returns, with names and attributes at matching indexes and the error that ended the
// search as its code. The test fills a host directory with awkward names, hands DOSBox the whole
// list of searches at once, adjusts its answers for the intended differences, and last checks that
// vxdos prints the names we found.
dosbox::Listing Ours(const std::string& pattern, int mask) {
  dosbox::Listing l;
  dos::SearchRec rec;
  int err = dos::FindFirst(pattern, static_cast<Byte>(mask), rec);
  for (; err == dos::kOk; err = dos::FindNext(rec)) {
    l.names.push_back(rec.Name.str());
    l.attrs.push_back(rec.Attr);
  }
  l.code = err;
  return l;
}

// What `vxdos dir` prints ("!" when it cannot be started).
std::string VxdosDir(const std::string& drive, const std::string& label, const dosbox::Search& s) {
  const std::string exe = std::string(VX_BINARY_DIR) + "/vxdos";
  // The command changes into the drive's directory first, because the working directory must lie
  // on a mapped drive. Error output is dropped so that only the listing is compared.
  std::string cmd = "cd '" + drive + "' && VX_DRIVES='C=" + drive + ",hd," + label + "' '" + exe +
                    "' dir '" + s.pattern + "' " + std::to_string(s.mask) + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "!";
  std::string out;
  char buf[256];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// The searches run with the drive's root as current directory, so a pattern without a backslash
// looks in the root.
bool AtRoot(const std::string& pattern) {
  return pattern.find('\\') == std::string::npos;
}

TEST(DosBoxReference, DirectorySearchMatchesDosBox) {
  // Without DOSBox or the tools to build its helper there is nothing to compare with, so the test
  // is skipped, not failed.
  for (const char* tool : {"dosbox", "as", "ld", "timeout"})
    if (!dosbox::HaveCommand(tool)) GTEST_SKIP() << tool << " is not installed";

  dostest::TempTree tree;
  const std::string drive = tree.path("drive"), tools = tree.path("tools");
  for (const char* f : {"README",
                        "a.txt",
                        "B.TXT",
                        "ab.dat",
                        "long file name.txt",
                        "long file name.doc",
                        "longfilename3.txt",
                        "archive.tar.gz",
                        "file.html",
                        ".bashrc",
                        "ab cd.txt",
                        "game.exe",
                        "GAME.SAV",
                        "x",
                        "readme.txt",
                        "README.TXT",
                        "A.B.C",
                        "name.",
                        "sub/inner.txt",
                        "sub/deep dir/x.dat",
                        "sub/Games.old/y.sav",
                        "Tree/Leaf/z",
                        "a+b.txt",
                        "x[1].txt",
                        "caf\xc3\xa9.txt",
                        "UPPER lower.Mixed",
                        "a.b",
                        "...dots",
                        "two..dots",
                        "-",
                        "~tilde~.t~"})
    tree.file(std::string("drive/") + f, "content");
  for (int i = 1; i <= 12; ++i) tree.file("drive/verylongname" + std::to_string(i) + ".txt", "n");
  tree.dir("tools");
  const std::string built = dosbox::BuildFindList(
      std::string(VX_SOURCE_DIR) + "/tests/platform/dosbox/findlist.S", tools);
  ASSERT_EQ(built, "");

  const std::string label = "mygameslib";
  // The mask holds DOS attribute bits: 8 is the label, 16 directories, 32 archive, and 63 sets all
  // six. So 24 asks for label and directories together.
  const std::vector<dosbox::Search> searches = {
      {"*.*", 63},
      {"*.*", 0},
      {"*.*", 16},
      {"*", 63},
      {"*.", 16},
      {"?", 63},
      {"?.*", 0},
      {"A?.TXT", 0},
      {"A*B.TXT", 0},
      {"*.TXT", 32},
      {"VERYLO~1.TXT", 0},
      {"VERYL~1?.*", 0},
      {"LONGFI~?.*", 0},
      {"readme.*", 0},
      {"GAME", 0},
      {"GAME.*", 0},
      {"*.???", 0},
      {"SUB\\*.*", 63},
      {"SUB\\*", 16},
      {"SUB\\?", 16},
      {"SUB\\*.*", 0},
      {"sub\\deepdi~1\\*.*", 63},
      {"tree\\leaf\\..\\*.*", 16},
      {"NOSUCH\\*.*", 63},
      {"NOSUCH.X", 63},
      {"A.B.C", 63},
      {"SUB\\", 63},
      {"*.*", 8},
      {"NOTHING", 8},
      {"*.*", 24},
      {"MYGAM*.*", 40},
      {"SUB\\*.*", 24},
      {"NAME", 0},
      {"SUB\\.", 63},
      {"tree\\leaf\\.", 16},
      {"tree\\leaf\\.", 0},
      {"SUB\\NUL", 63},
      {"nul.txt", 0},
      {"NOSUCH\\NUL", 63},
      {"a+b.txt", 0},
      {"?+?.*", 0},
      {".txt", 63},
      {"*.txt.", 63},
      {"readme.", 0},
      {"verylongname1.txtx", 0},
      {"VERYLONGNAME1.TXT", 0},
  };
  const std::vector<dosbox::Listing> theirs = dosbox::RunFindList(drive, label, tools, searches);
  // The loop below pairs answers with searches by index, so a short list has to stop the test
  // here.
  ASSERT_EQ(theirs.size(), searches.size())
      << "DOSBox gave no usable listing (see " << tools << "/dosbox.log)";

  // The label is the one DOSBox was given, so that the label searches can agree.
  dostest::Map({dostest::Hd('C', drive, label)}, drive);
  const bool haveVxdos = access((std::string(VX_BINARY_DIR) + "/vxdos").c_str(), X_OK) == 0;
  for (std::size_t i = 0; i < searches.size(); ++i) {
    const dosbox::Search& s = searches[i];
    dosbox::Listing want = theirs[i];
    // Two differences by design: a drive's root lists no "." and "..", as
    // on a real disk; the label bit alone finds the label and nothing else.
    if (AtRoot(s.pattern)) {
      // Walking from the back keeps the indexes still to be visited valid after an erase. Names
      // and attributes are erased together to stay paired.
      for (std::size_t k = want.names.size(); k-- > 0;)
        if (want.names[k] == "." || want.names[k] == "..") {
          want.names.erase(want.names.begin() + static_cast<long>(k));
          want.attrs.erase(want.attrs.begin() + static_cast<long>(k));
        }
    }
    // This applies to a mask of exactly 8; masks such as 24 and 40 are compared in full.
    if (s.mask == 8 && want.names.size() > 1) {
      want.names.resize(1);
      want.attrs.resize(1);
    }
    const dosbox::Listing got = Ours(s.pattern, s.mask);
    const std::string what = s.pattern + " mask " + std::to_string(s.mask);
    EXPECT_EQ(got.names, want.names) << what;
    EXPECT_EQ(got.attrs, want.attrs) << what;
    EXPECT_EQ(got.code, want.code) << what;
    if (haveVxdos) {
      std::string lines;
      // The expected text comes from our own result, one name to a line, so this checks that the
      // program and the in-process call agree. A search that finds nothing expects no output.
      for (const std::string& n : got.names) lines += n + "\n";
      EXPECT_EQ(VxdosDir(drive, label, s), lines) << "vxdos dir " << what;
    }
  }
  if (!haveVxdos) std::printf("note: vxdos is not built; compared in-process only\n");
}

}  // namespace
