// docs/decisions.md names the test that holds each deliberate behaviour;
// every name it gives must be a test of this tree, so that renaming or
// removing a test cannot leave the record pointing at nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Decisions, EveryTestTheRecordNamesExists) {
  const fs::path root = VX_SOURCE_DIR;
  std::set<std::string> tests;
  const std::regex defined(R"(\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\))");
  for (const auto& f : fs::recursive_directory_iterator(root / "tests")) {
    if (!f.is_regular_file() || f.path().extension() != ".cpp") continue;
    const std::string src = ReadText(f.path());
    for (std::sregex_iterator m(src.begin(), src.end(), defined), end; m != end; ++m)
      tests.insert((*m)[1].str() + "." + (*m)[2].str());
  }
  ASSERT_GT(tests.size(), 100u);

  const std::string record = ReadText(root / "docs" / "decisions.md");
  const std::regex named("`([A-Z]\\w*[a-z]\\w*)\\.([A-Z]\\w*[a-z]\\w*)`");
  int names = 0;
  for (std::sregex_iterator m(record.begin(), record.end(), named), end; m != end; ++m) {
    ++names;
    const std::string name = (*m)[1].str() + "." + (*m)[2].str();
    EXPECT_TRUE(tests.count(name)) << "docs/decisions.md names " << name << ", not a test";
  }
  EXPECT_GT(names, 50);
}

}  // namespace
