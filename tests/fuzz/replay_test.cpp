// Every committed fuzz input (seed corpora and the inputs that once made a
// reader fail) fed again to the fuzz targets' entry functions. Under the
// sanitizers of the test build a fault that comes back fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsOf(std::string_view target, const char* kind) {
  const fs::path dir = fs::path(VX_SOURCE_DIR) / "fuzz" / kind / std::string(target);
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Replay : public ::testing::TestWithParam<vxfuzz::Entry> {};

TEST_P(Replay, EveryCommittedInputRunsClean) {
  const vxfuzz::Entry& entry = GetParam();
  const std::vector<fs::path> seeds = InputsOf(entry.name, "corpus");
  // A target without seeds starts from nothing and finds little.
  EXPECT_FALSE(seeds.empty()) << "fuzz/corpus/" << entry.name << " is empty";
  std::vector<fs::path> all = seeds;
  for (const fs::path& p : InputsOf(entry.name, "regressions")) all.push_back(p);
  for (const fs::path& p : all) {
    SCOPED_TRACE(p.string());
    const std::vector<std::uint8_t> data = ReadAll(p);
    EXPECT_EQ(entry.fn(data.data(), data.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(vxfuzz::Entries()),
                         [](const ::testing::TestParamInfo<vxfuzz::Entry>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
