// Dialog files without the screen: line encoding, topic extraction into
// resource files, and the text commands LOADTEXT, LOADDIALOG and SAVETEXT.
#include <string>
#include <vector>

#include "cmd_harness.h"
#include "common/files.h"
#include "engine/dialogs.h"

namespace vxtest {
namespace {

using namespace vxrun;

std::string Encoded(const std::vector<std::string>& lines) {
  std::string f;
  for (const auto& l : lines) f += EncodeLine(l).str() + "\r\n";
  return f;
}

// The lines held by a resource file of 81-byte records.
std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + 81 <= bytes.size(); at += 81)
    out.push_back(bytes.substr(at + 1, static_cast<Byte>(bytes[at])));
  return out;
}

TEST(DialogLines, EncodingAddsItsPositionToEachCharacter) {
  EXPECT_EQ(EncodeLine("AB").str(), "\xC1\x44");
  EXPECT_EQ(EncodeLine("A").str(), "\xC1");
  EXPECT_EQ(UnEncodeLine("\xC1\x44").str(), "AB");
  // Modulo 256 both ways.
  const std::string high = "\xFF\xFE";
  EXPECT_EQ(EncodeLine(high).str(), std::string("\x7F\x00", 2));
  EXPECT_EQ(UnEncodeLine(EncodeLine(high).view()).str(), high);
}

class DialogFiles : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    RES = "GAME";
    SysDir = "C:\\";
  }
  DriveC c;
};

TEST_F(DialogFiles, TopicsAreFoundWithoutRegardToCaseAndCountTheirEndingLine) {
  std::vector<std::string> file = {"before", "^T\"Setup\""};
  for (int i = 1; i <= 10; ++i) file.push_back("s" + std::to_string(i));
  file.push_back("^t'Next'");
  file.push_back("n1");
  c.write("GAME.HLP", Encoded(file));
  struct Case {
    const char* name;
    int reslines;
    std::vector<std::string> records;
  };
  const std::vector<std::string> setup = {"s1", "s2", "s3", "s4",  "s5", "s6",
                                          "s7", "s8", "s9", "s10", " "};
  const Case cases[] = {
      {"HLP;SETUP", 11, setup},
      {" hlp ; setup ", 11, setup},
      // A topic at the end of its file: no line ended it.
      {"HLP;next", 1, {"n1", " "}},
      // Without a topic the file is copied from its start to the first topic line.
      {"HLP", 2, {"before", " "}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(CreateRESFile(k.name).str(), "RESHLP.TMP");
    EXPECT_EQ(RESlines, k.reslines);
    EXPECT_EQ(Records(c.read("RESHLP.TMP")), k.records);
  }
}

TEST_F(DialogFiles, DialogFilesAreLookedForHereThenInDef) {
  ASSERT_EQ(platform::dos::MkDir("DEF"), platform::dos::kOk);
  c.write("DEF/GAME.ABT", Encoded({"about"}));
  EXPECT_EQ(CreateRESFile("ABT").str(), "DEF\\RESABT.TMP");
  EXPECT_EQ(Records(c.read("DEF/RESABT.TMP")), (std::vector<std::string>{"about", " "}));
  c.write("GAME.ABT", Encoded({"here"}));
  EXPECT_EQ(CreateRESFile("ABT").str(), "RESABT.TMP");
  EXPECT_EQ(Records(c.read("RESABT.TMP")), (std::vector<std::string>{"here", " "}));
  // Nowhere: an empty name, and no file made.
  EXPECT_EQ(CreateRESFile("XYZ").str(), "");
  EXPECT_FALSE(vxconst::EXIST("RESXYZ.TMP"));
  EXPECT_FALSE(vxconst::EXIST("DEF\\RESXYZ.TMP"));
}

TEST_F(DialogFiles, AMissingTopicLeavesNoResourceFile) {
  c.write("GAME.HLP", Encoded({"^T\"One\"", "x"}));
  EXPECT_EQ(CreateRESFile("HLP;Two").str(), "RESHLP.TMP");
  EXPECT_FALSE(vxconst::EXIST("RESHLP.TMP"));
}

TEST_F(DialogFiles, LinesAreCutTo80CharactersBeforeDecoding) {
  const std::string longLine(100, 'x');
  c.write("GAME.HLP", Encoded({longLine}));
  CreateRESFile("HLP");
  EXPECT_EQ(Records(c.read("RESHLP.TMP")), (std::vector<std::string>{std::string(80, 'x'), " "}));
}

TEST_F(DialogFiles, LoadTextStoresAtMostTheCountAndLoadDialogDecodes) {
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += "line " + std::to_string(i) + "\r\n";
  c.write("TEN.TXT", ten);
  EXPECT_EQ(Num(cmd::LOADTEXT, "(" + Lit("TEN.TXT") + ",$(20),3)"), 3);
  EXPECT_EQ(GetString(20).str(), "line 1");
  EXPECT_EQ(GetString(22).str(), "line 3");
  EXPECT_EQ(GetString(23).str(), "");
  // A count of 0 reads the whole file, into local strings here.
  EXPECT_EQ(Num(cmd::LOADTEXT, "(" + Lit("TEN.TXT") + ",`(2),0)"), 10);
  EXPECT_EQ(GetLString(2).str(), "line 1");
  EXPECT_EQ(GetLString(11).str(), "line 10");
  // An empty file still gives one line; a missing one none, changing nothing.
  c.write("EMPTY.TXT", "");
  PutString(30, "keep");
  EXPECT_EQ(Num(cmd::LOADTEXT, "(" + Lit("EMPTY.TXT") + ",$(30),5)"), 1);
  EXPECT_EQ(GetString(30).str(), "");
  PutString(30, "keep");
  EXPECT_EQ(Num(cmd::LOADTEXT, "(" + Lit("NONE.TXT") + ",$(30),5)"), 0);
  EXPECT_EQ(GetString(30).str(), "keep");

  ASSERT_EQ(platform::dos::MkDir("DEF"), platform::dos::kOk);
  c.write("DEF/GAME.TXT", Encoded({"secret", "words"}));
  EXPECT_EQ(Num(cmd::LOADDIALOG, "(" + Lit("TXT") + ",$(40),9)"), 2);
  EXPECT_EQ(GetString(40).str(), "secret");
  EXPECT_EQ(GetString(41).str(), "words");
}

TEST_F(DialogFiles, SaveTextWritesPlainLinesAndACountOfNoneAnEmptyFile) {
  PutString(10, "first");
  PutString(11, "second");
  EXPECT_EQ(Num(cmd::SAVETEXT, "(" + Lit("OUT.TXT") + ",$(10),2)"), 2);
  EXPECT_EQ(c.read("OUT.TXT"), "first\r\nsecond\r\n");
  c.write("ZERO.TXT", "old contents");
  EXPECT_EQ(Num(cmd::SAVETEXT, "(" + Lit("ZERO.TXT") + ",$(10),0)"), 0);
  EXPECT_EQ(c.read("ZERO.TXT"), "");
  // A numeric variable holds no lines: empty ones are written.
  EXPECT_EQ(Num(cmd::SAVETEXT, "(" + Lit("NUM.TXT") + ",#(1),2)"), 2);
  EXPECT_EQ(c.read("NUM.TXT"), "\r\n\r\n");
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vxtest
