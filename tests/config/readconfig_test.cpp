/*
 * Checks reading VX.CFG from a temporary drive C: into the global colour settings. Tests write the
 * file, call ReadConfig and compare ColData with the defaults or the values set.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "dosdir_fixture.h"

namespace {

class ReadConfigTest : public DosDirTest {
 protected:
  void SetUp() override {
    DosDirTest::SetUp();
    config::ResetColData();
  }
  void TearDown() override {
    config::ResetColData();
    DosDirTest::TearDown();
  }
  void WriteCfg(const std::string& text) {
    // ASSERT leaves this helper but not the calling test, which goes on after a failed write.
    ASSERT_EQ(platform::dos::WriteFile("VX.CFG", text.data(), text.size()), platform::dos::kOk);
  }
};

TEST_F(ReadConfigTest, MissingFileKeepsTheDefaults) {
  config::ReadConfig();
  EXPECT_EQ(config::ColData, config::ColDataType{});
}

TEST_F(ReadConfigTest, CommentsAndBlankLinesKeepTheDefaults) {
  WriteCfg("; colours of the menu\r\n\r\n   \r\n;FIELD=RED\r\n");
  config::ReadConfig();
  EXPECT_EQ(config::ColData, config::ColDataType{});
}

// The literal is split after \x1A because the F of FIELD is a hex digit and would join the escape.
// Had that last line been applied, FIELDCOL would be 4.
TEST_F(ReadConfigTest, EveryLineIsApplied) {
  // CR LF lines, a lone LF, a last line without an end, then text after ^Z.
  WriteCfg(
      "FIELDTEXT=YELLOW\r\nMAINMENU=3;blue\r\ntitle 40\nA=1\r\nDOUBLECLICK=1\x1A"
      "FIELD=RED\r\n");
  config::ReadConfig();
  EXPECT_EQ(config::ColData.FIELDTEXTCOL, 14);
  EXPECT_EQ(config::ColData.MainMenuCol, 3);
  EXPECT_EQ(config::ColData.TITLECOL, 40);
  EXPECT_EQ(config::ColData.DoubleClick, 1);
  EXPECT_EQ(config::ColData.FIELDCOL, 1);  // after the end-of-file mark
}

TEST_F(ReadConfigTest, LastLineWithoutLineEndCounts) {
  WriteCfg("BUTTONTEXT=WHITE");
  config::ReadConfig();
  EXPECT_EQ(config::ColData.BUTTONTEXTCOL, 15);
}

}  // namespace
