/*
 * Checks how single configuration lines change the global colour settings and how those settings
 * are read back by key. A line goes in through SetVXEnv, and the result is seen through GetVXEnv
 * or directly in ColData. Lines that cannot be used have to leave the earlier value alone.
 */
#include "config/config.h"

#include <gtest/gtest.h>

namespace {

using config::ColData;
using config::ColDataType;

// ColData is global, so it is reset on both sides of a test: before, to start from the defaults,
// and after, to leave nothing behind for other tests.
class SetVXEnvTest : public ::testing::Test {
 protected:
  void SetUp() override { config::ResetColData(); }
  void TearDown() override { config::ResetColData(); }
};

TEST_F(SetVXEnvTest, DefaultsAreTheBuiltInColours) {
  const ColDataType d;
  EXPECT_EQ(d.DoubleClick, 0);
  EXPECT_EQ(d.MainMenuCol, 1);
  EXPECT_EQ(d.MainMenuHighLightCol, 5);
  EXPECT_EQ(d.MainMenuNotHighLightCol, 7);
  EXPECT_EQ(d.MainMenuDefsCol, 15);
  EXPECT_EQ(d.FIELDCOL, 1);
  EXPECT_EQ(d.FIELDHIGHLIGHTCOL, 5);
  EXPECT_EQ(d.FIELDTEXTCOL, 15);
  EXPECT_EQ(d.BUTTONTEXTCOL, 1);
  EXPECT_EQ(d.MESSAGETEXTCOL, 1);
  EXPECT_EQ(d.TITLECOL, 29);
}

struct LineCase {
  const char* line;
  const char* key;  // the setting to look at
  Longint expected;
};

// Key and value are separated by '=' or a space, case does not matter, and text from ';' on is
// dropped. A value that begins with a digit is read as a number, which is why 12X becomes 0 while
// PINK, an unknown name, changes nothing.
TEST_F(SetVXEnvTest, OneLineSetsOneSetting) {
  const LineCase cases[] = {
      {"FIELD=LTRED", "FIELD", 12},
      {"field = ltred", "FIELD", 12},
      {"FIELD LTRED", "FIELD", 12},
      {"  fieldtext=yellow  ", "FIELDTEXT", 14},
      {"TITLE=29", "TITLE", 29},
      {"TITLE=200", "TITLE", 200},
      {"MAINMENU=3;blue", "MAINMENU", 3},
      {"MAINMENU=-1", "MAINMENU", 1},    // '-' is no digit and no colour name
      {"A=1", "A", config::kNoSuchKey},  // too short to be a setting
      {"DOUBLECLICK=1", "DOUBLECLICK", 1},
      {"MAINMENUDEFS=BLACK", "MAINMENUDEFS", 0},
      {"BUTTONTEXT=PINK", "BUTTONTEXT", 1},   // unknown name leaves it
      {"BUTTONTEXT=12X", "BUTTONTEXT", 0},    // a number with trailing text counts as 0
      {"BUTTONTEXT=70000", "BUTTONTEXT", 1},  // beyond 16 bits: unchanged
      {"BUTTONTEXT=", "BUTTONTEXT", 1},       // empty value
      {"MESSAGETEXT=LTMAGENTA", "MESSAGETEXT", 13},
      {"MAINMENUHIGHLIGHT=8", "MAINMENUHIGHLIGHT", 8},
      {"MAINMENUNOTHIGHLIGHT=WHITE", "MAINMENUNOTHIGHLIGHT", 15},
      {"FIELDHIGHLIGHT=2", "FIELDHIGHLIGHT", 2},
      {"; FIELD=4", "FIELD", 1},
  };
  for (const LineCase& c : cases) {
    // Without this reset, a line that changes nothing would show the value set by an earlier row.
    config::ResetColData();
    config::SetVXEnv(c.line);
    EXPECT_EQ(config::GetVXEnv(c.key), c.expected) << c.line;
  }
}

TEST_F(SetVXEnvTest, LinesThatDoNotParseChangeNothing) {
  const char* lines[] = {"",      "    ",        "; FIELD=RED",  "FIELDRED",
                         "A=1",   "NOSUCHKEY=3", "FIELD=LT RED", "FIELD\tRED",
                         "=RED ", "FIELD=MAROON"};
  // There is no reset between these lines, so a change made by one also fails the rows after it;
  // the first failure names the culprit.
  for (const char* line : lines) {
    config::SetVXEnv(line);
    EXPECT_EQ(ColData, ColDataType{}) << line;
  }
}

TEST_F(SetVXEnvTest, ACommentLongerThanAHundredCharactersIsDroppedWhole) {
  config::SetVXEnv("FIELD=4;" + std::string(150, 'x'));
  EXPECT_EQ(ColData.FIELDCOL, 4);
}

TEST_F(SetVXEnvTest, GetVXEnvStripsAndCapitalisesItsKey) {
  config::SetVXEnv("FIELD=RED");
  EXPECT_EQ(config::GetVXEnv("field "), 4);
  EXPECT_EQ(config::GetVXEnv("  Field"), 4);
  EXPECT_EQ(config::GetVXEnv("NOSUCHKEY"), config::kNoSuchKey);
  EXPECT_EQ(config::GetVXEnv(""), config::kNoSuchKey);
}

// FIELD starts at 1 and the names run from index 0 to 15, so each step has to change the value and
// a name that was ignored would be noticed.
TEST_F(SetVXEnvTest, EveryColourNameSelectsItsIndex) {
  for (int i = 0; i < 16; ++i) {
    config::SetVXEnv("FIELD=" + config::Col[i].str());
    EXPECT_EQ(ColData.FIELDCOL, i) << config::Col[i].str();
  }
}

}  // namespace
