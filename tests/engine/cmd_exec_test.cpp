// EXEC runs a DOS program in DOSBox and brings the screen back.
#include "../toolkit/toolkit_fixture.h"
#include "engine/vxrun.h"
#include "engine_fixture.h"
#include "platform/dosbox.h"

namespace vxtest {
namespace {

using namespace vxrun;

class ExecTest : public toolkit_test::GraphicsTest {
 protected:
  void SetUp() override {
    toolkit_test::GraphicsTest::SetUp();
    AllocateStores();
    BeforeRun();
  }
  void RunStatement(const std::string& s) {
    Tokens t;
    t.s(s).end();
    RunTokens(t);
  }
};

TEST_F(ExecTest, DosBatchFileRunsInDosboxAndTheScreenComesBack) {
  if (!platform::dosbox::Available()) GTEST_SKIP() << "dosbox is not installed";
  const std::string bat = "echo done > C:\\MARKER.TXT\r\n";
  dir_.Write("RUN.BAT", std::vector<Byte>(bat.begin(), bat.end()));
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) vxbutton::ScreenP->pixels[y * 640 + x] = static_cast<Byte>(x ^ y);
  const std::vector<Byte> before = Screen();
  RunStatement(
      "\x0F"
      "13(\"C:\\RUN.BAT\",\"\")");
  EXPECT_TRUE(dir_.Exists("MARKER.TXT"));
  EXPECT_TRUE(dir_.Exists("EXEC.TMP"));
  EXPECT_TRUE(Screen() == before);
  EXPECT_EQ(ErrorString.str(), "");
}

TEST_F(ExecTest, ConfigurationMountsEveryDriveAndStartsInTheCurrentDirectory) {
  std::string error;
  const std::string conf = platform::dosbox::AutoexecConfig("C:\\GAME.EXE -x", "", "", error);
  EXPECT_NE(conf.find("mount C \"" + dir_.path().string() + "\""), std::string::npos) << conf;
  EXPECT_NE(conf.find("call C:\\GAME.EXE -x\nexit\n"), std::string::npos) << conf;
}

}  // namespace
}  // namespace vxtest
