// The vxdef program itself: its subcommands, exit codes and messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

class VxdefCli : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(VX_BINARY_DIR) + "/vxdef";
    if (!fs::exists(tool_)) GTEST_SKIP() << "vxdef is not built";
    std::string tmpl = (fs::temp_directory_path() / "vxdef-cli-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Runs vxdef with the arguments in the test folder; returns the exit code
  // and keeps standard output and error.
  int Vxdef(const std::string& args) {
    const std::string cmd = "cd '" + dir_ + "' && '" + tool_ + "' " + args + " >out.txt 2>err.txt";
    const int rc = std::system(cmd.c_str());
    out = Read("out.txt");
    err = Read("err.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  std::string tool_, dir_, out, err;
};

TEST_F(VxdefCli, BuildThenDump) {
  Write("game.vxs", "TITLE \"Game\"\nFLAGS UTILITY\n#(1) = 2 + 3\n");
  EXPECT_EQ(Vxdef("build game.vxs"), 0) << err;
  EXPECT_TRUE(fs::exists(dir_ + "/game.DEF"));
  EXPECT_EQ(Vxdef("build game.vxs -o OTHER.DEF"), 0) << err;
  EXPECT_EQ(Vxdef("dump OTHER.DEF"), 0);
  EXPECT_NE(out.find("Title:        \"Game\""), std::string::npos) << out;
  EXPECT_NE(out.find("     1  #(1) = 2 + 3\n"), std::string::npos) << out;
}

TEST_F(VxdefCli, FaultsGoToStandardErrorAndWriteNothing) {
  Write("bad.vxs", "TITLE \"Bad\"\n#(1) = NOPE(1)\nGOTO Away\n");
  EXPECT_EQ(Vxdef("build bad.vxs -o BAD.DEF"), 1);
  EXPECT_EQ(err,
            "bad.vxs:2:8: error: unknown name 'NOPE'\n"
            "bad.vxs:3:6: error: undefined label 'Away'\n");
  EXPECT_FALSE(fs::exists(dir_ + "/BAD.DEF"));
}

TEST_F(VxdefCli, UsageMissingFilesAndRun) {
  EXPECT_EQ(Vxdef(""), 2);
  EXPECT_NE(err.find("usage: vxdef build SRC"), std::string::npos);
  EXPECT_EQ(Vxdef("frobnicate x"), 2);
  EXPECT_EQ(Vxdef("build missing.vxs"), 1);
  EXPECT_NE(err.find("cannot read missing.vxs"), std::string::npos);
  EXPECT_EQ(Vxdef("dump missing.def"), 1);
  Write("junk.def", "not a definition");
  EXPECT_EQ(Vxdef("dump junk.def"), 0);  // a damaged file is listed, not refused
  EXPECT_NE(out.find("Damage:"), std::string::npos);
  EXPECT_EQ(Vxdef("run"), 2);  // run takes one definition
}

// Inputs that are not source or definition files end vxdef with one clear
// message and exit code 1, never with an exception, a hang or all memory.
TEST_F(VxdefCli, HostileInputsGetAClearMessage) {
  fs::create_directory(dir_ + "/folder");
  struct Case {
    const char* args;
    const char* message;
  } const cases[] = {
      {"build folder", "vxdef: cannot read folder: is a directory\n"},
      {"dump folder", "vxdef: cannot read folder: is a directory\n"},
      {"text folder -o X.ABT", "vxdef: cannot read folder: is a directory\n"},
      {"untext folder", "vxdef: cannot read folder: is a directory\n"},
      {"dump /dev/zero", "vxdef: cannot read /dev/zero: not a regular file\n"},
      {"untext /dev/zero", "vxdef: cannot read /dev/zero: not a regular file\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Vxdef(c.args), 1) << c.args;
    EXPECT_EQ(err, c.message) << c.args;
  }
  Write("inc.vxs", "TITLE \"I\"\nINCLUDE \"/dev/zero\"\nINCLUDE \"folder\"\n");
  EXPECT_EQ(Vxdef("build inc.vxs"), 1);
  EXPECT_EQ(err,
            "inc.vxs:2:9: error: cannot read '/dev/zero': not a regular file\n"
            "inc.vxs:3:9: error: cannot read 'folder': is a directory\n");
  // A file larger than any source is refused before it is read.
  { std::ofstream(dir_ + "/huge.vxs").seekp((17 << 20) - 1) << 'x'; }
  EXPECT_EQ(Vxdef("build huge.vxs"), 1);
  EXPECT_EQ(err, "vxdef: cannot read huge.vxs: larger than 16 MB\n");
}

// A help file's bytes reach the terminal only as printable text.
TEST_F(VxdefCli, UntextEscapesControlBytes) {
  Write("h.txt", std::string("ring\abell \x1b]0;title\x07 and\x7f\ttab\n"));
  ASSERT_EQ(Vxdef("text h.txt -o H.HLP"), 0) << err;
  ASSERT_EQ(Vxdef("untext H.HLP"), 0) << err;
  EXPECT_EQ(out, "ring{7}bell {27}]0;title{7} and{127}\ttab\n");
}

}  // namespace
