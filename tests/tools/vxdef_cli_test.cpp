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

}  // namespace
