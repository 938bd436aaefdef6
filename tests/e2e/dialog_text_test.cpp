// `vxdef text` and `vxdef untext`, the real program: a character the viewer
// would read as a line end or the text's end is refused with its place, and
// reading back stops where the viewer stops.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_drive.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class DialogTextRun : public ::testing::Test {
 protected:
  int Vxdef(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + VX_BINARY_DIR + "/vxdef' " + args +
                            " >out.txt 2>err.txt";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  vxtest::TempDrive temp_{"vx_dlgtext"};
  fs::path dir_ = temp_.root();
};

TEST_F(DialogTextRun, ACharacterThatWouldEndTheTextIsRefusedWithItsPlace) {
  // Code page 437's U umlaut (154) in column 1 of line 2 is stored as 26.
  std::ofstream(dir_ / "help.txt", std::ios::binary) << "^T\"Topic\"\n\x9a"
                                                        "ber\nlast\n";
  EXPECT_EQ(Vxdef("text help.txt -o T.HLP"), 1);
  EXPECT_NE(Slurp(dir_ / "err.txt").find("help.txt:2:1: "), std::string::npos)
      << Slurp(dir_ / "err.txt");
  EXPECT_FALSE(fs::exists(dir_ / "T.HLP"));
  std::ofstream(dir_ / "help.txt", std::ios::binary) << "^T\"Topic\"\n \x9a"
                                                        "ber\nlast\n";
  ASSERT_EQ(Vxdef("text help.txt -o T.HLP"), 0) << Slurp(dir_ / "err.txt");
  ASSERT_EQ(Vxdef("untext T.HLP"), 0);
  EXPECT_EQ(Slurp(dir_ / "out.txt"),
            "^T\"Topic\"\n \x9a"
            "ber\nlast\n");
}

}  // namespace
