// The settings table is the one list of the programs' VX_ settings: every
// one the sources read is in it, and the lists in README.md and HACKING.md
// are made from it. Host variables are told apart from empty ones.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing document shows up below as a
// missing marker.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The block a document lists the settings in, as the table gives it.
std::string ExpectedBlock() {
  // The result is compared character for character, so a document must keep the table's order,
  // spacing and line ends. An entry with name VX_A, meaning m and unset text u becomes the row "|
  // `VX_A` | m | u |".
  std::string s = "| Setting | What it does | When it is not set |\n|---|---|---|\n";
  for (const platform::SettingInfo& i : platform::Settings())
    s += std::string("| `") + i.name + "` | " + i.meaning + " | " + i.unset + " |\n";
  return s;
}

// The line break belongs to the opening marker, so the block starts at the heading row. The
// closing marker has none in front: the last row's line break is part of the block.
const char kBegin[] = "<!-- settings: made from platform/settings.cpp -->\n";
const char kEnd[] = "<!-- end of settings -->";

TEST(Settings, TheDocumentsListExactlyTheTable) {
  for (const char* doc : {"README.md", "HACKING.md"}) {
    SCOPED_TRACE(doc);
    const std::string text = ReadText(fs::path(VX_SOURCE_DIR) / doc);
    const std::size_t b = text.find(kBegin);
    ASSERT_NE(b, std::string::npos) << "no settings list in " << doc;
    // sizeof counts the literal's closing zero byte, which is not in the document, hence the 1
    // taken off.
    const std::size_t from = b + sizeof kBegin - 1;
    const std::size_t e = text.find(kEnd, from);
    ASSERT_NE(e, std::string::npos);
    EXPECT_EQ(text.substr(from, e - from), ExpectedBlock())
        << "write this list between the markers:\n"
        << ExpectedBlock();
  }
}

TEST(Settings, EverySettingTheSourcesReadIsInTheTable) {
  std::set<std::string> known;
  for (const platform::SettingInfo& i : platform::Settings()) {
    // insert gives false in second when the name is already in the set, which is how a duplicate
    // entry is found.
    EXPECT_TRUE(known.insert(i.name).second) << i.name << " twice";
    EXPECT_EQ(std::string(i.name).rfind("VX_", 0), 0u) << i.name;
  }
  // The backslash before the last quote keeps the raw string open: a bare )" there would end it
  // early. Group 1 is the name without its quotes. Only names written as literals in the call are
  // found; one passed in a variable is not.
  const std::regex read(R"(Setting\(\s*"(VX_[A-Z0-9_]+)\")");
  const fs::path root = VX_SOURCE_DIR;
  int reads = 0;
  for (const char* top :
       {"platform", "common", "config", "images", "toolkit", "engine", "shell", "tools"})
    for (const auto& f : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = f.path().extension().string();
      if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string src = ReadText(f.path());
      for (std::sregex_iterator m(src.begin(), src.end(), read), end; m != end; ++m) {
        ++reads;
        EXPECT_TRUE(known.count((*m)[1].str()))
            << (*m)[1] << " is read in " << fs::relative(f.path(), root).string()
            << " but missing from the settings table";
      }
    }
  // Without this, a pattern that matches nothing would let the test pass with no name checked.
  EXPECT_GT(reads, 0);
}

TEST(Settings, SettingsAndHostVariablesStayApart) {
  ::setenv("VX_SETTINGS_TEST", "on", 1);
  ::setenv("VX_SETTINGS_TEST_EMPTY", "", 1);
  ::unsetenv("VX_SETTINGS_TEST_UNSET");
  ::setenv("SETTINGS_TEST_HOST", "/x", 1);
  ::setenv("SETTINGS_TEST_HOST_EMPTY", "", 1);
  ::unsetenv("SETTINGS_TEST_HOST_UNSET");
  EXPECT_EQ(platform::Setting("VX_SETTINGS_TEST"), "on");
  EXPECT_EQ(platform::Setting("VX_SETTINGS_TEST_EMPTY"), "");
  EXPECT_EQ(platform::Setting("VX_SETTINGS_TEST_UNSET"), "");
  // Setting gives an empty string for unset, empty and foreign names alike, while HostVariable
  // keeps unset (nullopt) apart from empty.
  EXPECT_EQ(platform::Setting("SETTINGS_TEST_HOST"), "");  // not a setting's name
  EXPECT_EQ(platform::HostVariable("SETTINGS_TEST_HOST"), "/x");
  EXPECT_EQ(platform::HostVariable("SETTINGS_TEST_HOST_EMPTY"), "");
  EXPECT_EQ(platform::HostVariable("SETTINGS_TEST_HOST_UNSET"), std::nullopt);
  EXPECT_EQ(platform::HostVariable("VX_SETTINGS_TEST"), std::nullopt);  // read with Setting
  // The environment is shared by the whole process, so the variables must not stay for later
  // tests.
  for (const char* n : {"VX_SETTINGS_TEST", "VX_SETTINGS_TEST_EMPTY", "SETTINGS_TEST_HOST",
                        "SETTINGS_TEST_HOST_EMPTY"})
    ::unsetenv(n);
}

}  // namespace
