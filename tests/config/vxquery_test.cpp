/*
 * Checks how the graphics adapter and the mouse are chosen. Options from the parameters and two
 * environment variables can select an adapter through GrQParse; otherwise GetCard probes the table
 * through a hook and keeps what it finds. The choice lives in globals, so the fixture clears it,
 * the hook and the variables around each test.
 */
#include "config/vxquery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "common/errorlog.h"
#include "dosdir_fixture.h"

namespace {

class VxQueryTest : public DosDirTest {
 protected:
  void SetUp() override {
    DosDirTest::SetUp();
    vxquery::ResetQuery();
    vxquery::SetCardQuery(nullptr);
    SetEnvironment(nullptr, nullptr);
  }
  void TearDown() override {
    // The log is closed before the base class takes its turn, while the temporary drive that holds
    // the file is still there.
    vxconst::CloseErrorLog();
    SetEnvironment(nullptr, nullptr);
    vxquery::SetCardQuery(nullptr);
    vxquery::ResetQuery();
    DosDirTest::TearDown();
  }
  // The program reads these host variables through the DOS environment.
  static void SetEnvironment(const char* devozova, const char* vorlix) {
    if (devozova)
      setenv("DEVOZOVA", devozova, 1);
    else
      unsetenv("DEVOZOVA");
    if (vorlix)
      setenv("VORLIX", vorlix, 1);
    else
      unsetenv("VORLIX");
    // The DOS environment is set up again after the host variables change, so that the program
    // sees the new values.
    platform::dos::InitEnvironment();
  }
};

// An option matches when it contains an adapter's text, in either case, and the match latest in
// the table wins. "/ATIA" contains both /ATIA and /ATI, and /ATI stands later, at entry 4. Without
// a match OD stays 0.
TEST_F(VxQueryTest, OptionsChooseTheLastMatchingAdapter) {
  struct Case {
    std::vector<std::string> params;
    const char* devozova;
    const char* vorlix;
    Word od;
  };
  const Case cases[] = {
      {{"LDCKYZBUA"}, "/vesa", nullptr, 19},
      {{"LDCKYZBUA", "/ATI"}, nullptr, nullptr, 4},
      {{"LDCKYZBUA", "/ATIA"}, nullptr, nullptr, 4},  // also contains /ATI, a later entry
      {{"/STB+"}, nullptr, nullptr, 17},              // /STB+, then /STB wins
      {{"/diamo"}, nullptr, nullptr, 6},
      {{}, nullptr, "/orchi", 10},
      {{"/v7vra"}, nullptr, nullptr, 25},
      {{"LDCKYZBUA"}, "/TSENG", "x/T4000", 21},
      {{"", "/VESA"}, nullptr, nullptr, 0},  // parameters end at the first empty one
      {{"VESA"}, nullptr, nullptr, 0},       // no '/' at all
      {{"LDCKYZBUA"}, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    vxquery::ResetQuery();
    SetEnvironment(c.devozova, c.vorlix);
    vxquery::GrQParse(c.params);
    EXPECT_EQ(vxquery::OD, c.od) << (c.params.empty() ? "" : c.params.back());
    EXPECT_EQ(vxquery::GrafixCard, vxquery::Adapters[c.od].Code);
  }
}

TEST_F(VxQueryTest, GetCardUsesTheOptionWithoutProbing) {
  int probes = 0;
  // The hook would accept whatever it is asked about, so a probe made by mistake would both raise
  // the count and change the card.
  vxquery::SetCardQuery([&](Word) { return ++probes, 0; });
  vxquery::GrQParse({"/VESA"});
  EXPECT_EQ(vxquery::GetCard(), 6674);
  EXPECT_EQ(probes, 0);
  EXPECT_EQ(vxquery::GetCard(), 6674);  // the choice stays
}

TEST_F(VxQueryTest, ProbeTakesTheFirstAdapterThatAnswers) {
  std::vector<Word> asked;
  vxquery::SetCardQuery([&](Word code) {
    asked.push_back(code);
    // 0 means the adapter answered, -1 that it did not.
    return code == 5457 ? 0 : -1;  // only the Orchid Designer answers
  });
  EXPECT_EQ(vxquery::GetCard(), 5457);
  EXPECT_EQ(vxquery::OD, 9);
  // Probing starts at entry 1 and stops at the first answer, entry 9, which makes nine calls.
  // ASSERT is used because front() needs a vector that is not empty.
  ASSERT_EQ(asked.size(), 9u);
  EXPECT_EQ(asked.front(), 8468);
}

TEST_F(VxQueryTest, NoAdapterAnsweringDefaultsToVesaAndLogsIt) {
  vxquery::SetCardQuery([](Word) { return -1; });
  EXPECT_EQ(vxquery::GetCard(), 6674);
  EXPECT_EQ(vxquery::OD, 0);
  // Closing the log first makes sure its text is in the file before it is read back.
  vxconst::CloseErrorLog();
  EXPECT_EQ(ReadDosFile("ERROR.LOG"),
            "No Graphics Card Found - Defaulting To VESA 640x480x256\r\n");
}

// The option makes GetCard return 6674 without probing. SeekCard drops that choice and probes, and
// the adapter it finds is what GetCard returns from then on.
TEST_F(VxQueryTest, SeekCardForgetsTheOptionAndProbes) {
  vxquery::SetCardQuery([](Word code) { return code == 275 ? 0 : -1; });
  vxquery::GrQParse({"/VESA"});
  EXPECT_EQ(vxquery::GetCard(), 6674);
  EXPECT_EQ(vxquery::SeekCard(), 275);
  EXPECT_EQ(vxquery::OD, 4);
  EXPECT_EQ(vxquery::GetCard(), 275);
}

TEST_F(VxQueryTest, WithoutAHookEveryAdapterAnswers) {
  EXPECT_EQ(vxquery::GetCard(), vxquery::Adapters[1].Code);
  EXPECT_EQ(vxquery::OD, 1);
}

TEST_F(VxQueryTest, MouseIsTheDosDriverAndStaysChosen) {
  EXPECT_EQ(vxquery::GetMouse(), 1);
  EXPECT_EQ(vxquery::ID, 1);
  EXPECT_EQ(vxquery::GetMouse(), 1);
}

}  // namespace
