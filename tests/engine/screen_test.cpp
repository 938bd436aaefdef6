// The engine on the headless screen: the error box, ENHANCE's saved screen,
// a run stopped when the program has to end.
#include "engine_fixture.h"
#include "toolkit/toolkit_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;
namespace kit = platform::kit;

class ScreenTest : public toolkit_test::GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    vxconst::CloseErrorLog();
    ShowMessageLines = nullptr;
    StartRun();
  }
  void TearDown() override {
    StopRun();
    ShowMessageLines = nullptr;
    vxconst::CloseErrorLog();
    GraphicsTest::TearDown();
  }
};

TEST_F(ScreenTest, DefErrorWaitsForTheUserAndRestoresTheScreen) {
  ASSERT_EQ(ShowMessageLines, &MessageBoxLines);
  Fill(9);
  const auto before = Screen();
  Script("key ENTER\nkey X\n");
  DefError("Somewhere", "It failed");
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(QuitDef);
  EXPECT_EQ(ErrorString.str(), "It failed");
  // The box took ENTER; the next key is still there.
  kit::mwEvent e{};
  ASSERT_TRUE(kit::KeyEvent(false, e));
  EXPECT_EQ(kit::QuitRequested(), kit::QuitReason::None);
}

TEST_F(ScreenTest, EnhanceRunsTheDefinitionAndRestoresTheMenuScreen) {
  std::filesystem::create_directory(dir_.path() / "DEF");
  // Flags 2, no background: a program that sets #(1) and ends.
  std::string file(kProgramOffset, '\0');
  Byte header[kHeaderSize];
  DEFHeaderT h;
  h.Flags = kFlagNoGame;
  EncodeDefHeader(h, header);
  file.replace(kHeaderOffset, kHeaderSize, reinterpret_cast<const char*>(header), kHeaderSize);
  const std::string program = std::string(1, '\0') + "#(1)~5\x11\x1b";
  for (std::size_t j = 0; j < program.size(); ++j)
    file.push_back(static_cast<char>(program[j] ^ static_cast<char>(j & 255)));
  std::vector<Byte> bytes(file.begin(), file.end());
  dir_.Write("DEF\\GAME.DEF", bytes);

  Fill(4);
  const auto menu = Screen();
  SetNum(1, 0);
  DoEnhance("DEF\\GAME", "Game");
  EXPECT_EQ(GetNum(1), 5);
  EXPECT_EQ(Screen(), menu);
  EXPECT_TRUE(dir_.Exists("ENHCSCRN.TMP"));
  EXPECT_EQ(ProgramTitle1.str(), "Game");

  // No such definition: nothing happens.
  std::filesystem::remove(dir_.path() / "ENHCSCRN.TMP");
  DoEnhance("DEF\\NONE", "None");
  EXPECT_FALSE(dir_.Exists("ENHCSCRN.TMP"));
  EXPECT_EQ(CurrentProg.str(), "DEF\\GAME.DEF");
}

TEST_F(ScreenTest, AUsedUpEventScriptStopsARunawayLoop) {
  // PROGRAMEXIT 5; MARK 1: #(1) := #(1) + 1; #(2) := KEYPRESSED; GOTO 1.
  // The script is used up at the first poll, and the run ends normally: the
  // exit procedure runs, and its own endless loop is stopped too.
  Script("wait 1\n");
  ProgramAvail = true;
  const Tokens t = Tokens()
                       .cmd(cmd::PROGRAMEXIT)
                       .raw({tok::ProcRefSeparator})
                       .s("5")
                       .end()
                       .kw(tok::kw::MARK, 1)
                       .s("#(1)~#(1)+1")
                       .end()
                       .s("#(2)~")
                       .cmd(cmd::KEYPRESSED)
                       .s("()")
                       .end()
                       .kw(tok::kw::GOTO, 1)
                       .kw(tok::kw::PROC, 5)
                       .s("#(3)~7")
                       .end()
                       .kw(tok::kw::MARK, 2)
                       .s("#(4)~#(4)+1")
                       .end()
                       .kw(tok::kw::GOTO, 2)
                       .kw(tok::kw::ENDPROC);
  LoadTokens(t);
  SetNum(1, 0);
  SetNum(3, 0);
  SetNum(4, 0);
  RunProgram();
  EXPECT_NE(kit::QuitRequested(), kit::QuitReason::None);
  EXPECT_GT(GetNum(1), 0);
  EXPECT_EQ(GetNum(3), 7);
  EXPECT_GT(GetNum(4), 1000);
  EXPECT_FALSE(QuitDef);
  EXPECT_EQ(ErrorString.str(), "");
}

}  // namespace
}  // namespace vxtest
