// vxdef scan on generated snapshots: a value at a known offset among bytes
// that change from snapshot to snapshot, in either byte order, as a text,
// and found by how it moved rather than by what it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tools/vxdef/scan.h"
#include "vxdef_helpers.h"

namespace {

using vxdef::ScanCandidate;
using vxdef::ScanHint;
using vxdef::ScanSnapshot;

constexpr int kTWord = 4, kTLong = 2, kTSint = 0, kTByte = 3;

// Snapshots of `size` bytes: every byte different noise in each snapshot,
// or (with `steady`) one fixed background that stays.
std::vector<std::string> Noise(int count, std::size_t size, bool steady) {
  std::vector<std::string> out(static_cast<std::size_t>(count), std::string(size, '\0'));
  std::mt19937 gen(12345);  // the same noise on every run
  for (int s = 0; s < count; ++s)
    for (std::size_t i = 0; i < size; ++i) {
      const char b = static_cast<char>(gen() & 255);
      out[s][i] = steady && s > 0 ? out[0][i] : b;
    }
  return out;
}

void Put(std::string& b, std::size_t at, std::uint32_t v, int width, bool big) {
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (big ? width - 1 - i : i);
    b[at + i] = static_cast<char>((v >> shift) & 255);
  }
}

std::vector<ScanSnapshot> With(const std::vector<std::string>& files,
                               const std::vector<std::string>& hints) {
  std::vector<ScanSnapshot> s(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    s[i].bytes = files[i];
    std::string error;
    EXPECT_TRUE(vxdef::ParseScanHint(hints[i], s[i].hint, error)) << hints[i] << ": " << error;
  }
  return s;
}

vxdef::ScanResult ScanOf(const std::vector<ScanSnapshot>& s, std::size_t keep = 10) {
  vxdef::ScanResult r;
  std::string error;
  EXPECT_TRUE(vxdef::Scan(s, keep, r, error)) << error;
  return r;
}

TEST(VxdefScan, NumbersInEitherByteOrderAmongChangingNoise) {
  struct Case {
    std::size_t offset;
    int width;
    bool big;
    int type;
    std::vector<std::int64_t> values;
  } const kCases[] = {
      {1000, 2, false, kTWord, {120, 130, 125, 4000}},
      {5001, 4, true, kTLong, {100000, 99000, 123456, 7}},
      {7000, 1, false, kTSint, {-5, -3, 0, 100}},
      {9, 2, true, kTWord, {65535, 1, 256, 258}},
      {65534, 2, false, kTWord, {258, 2, 300, 4}},  // the last two bytes of the file
  };
  for (const auto& c : kCases) {
    auto files = Noise(4, 65536, false);
    std::vector<std::string> hints;
    for (int s = 0; s < 4; ++s) {
      Put(files[s], c.offset, static_cast<std::uint32_t>(c.values[s]), c.width, c.big);
      hints.push_back(std::to_string(c.values[s]));
    }
    const auto r = ScanOf(With(files, hints));
    ASSERT_FALSE(r.best.empty()) << c.offset;
    const ScanCandidate& top = r.best[0];
    EXPECT_EQ(top.offset, c.offset);
    EXPECT_EQ(top.type, c.type) << c.offset;
    EXPECT_EQ(top.bigEndian, c.big) << c.offset;
    EXPECT_EQ(top.values, c.values) << c.offset;
    EXPECT_EQ(r.total, 1u) << vxdef::FormatCandidate(r.best.back());
  }
}

TEST(VxdefScan, HexadecimalAndUnsignedLongHints) {
  auto files = Noise(2, 4096, false);
  Put(files[0], 100, 0xFFFFFFF0u, 4, false);
  Put(files[1], 100, 0x1F, 4, false);
  const auto r = ScanOf(With(files, {"4294967280", "0x1F"}));
  ASSERT_EQ(r.total, 1u);
  EXPECT_EQ(vxdef::FormatCandidate(r.best[0]), "100 T_LONG -16 31");
}

TEST(VxdefScan, RelationsFindAValueNobodyKnows) {
  // A steady save with noise in one region: a byte that went up, stayed,
  // went down and changed; the noise moves on every save.
  auto files = Noise(6, 8192, true);
  const auto noise = Noise(6, 2048, false);
  const std::uint8_t v[] = {40, 41, 41, 41, 12, 13};
  for (int s = 0; s < 6; ++s) {
    files[s].replace(4096, 2048, noise[s]);
    files[s][300] = static_cast<char>(v[s]);
  }
  const auto r = ScanOf(With(files, {"?", "+", "=", "=", "-", "!"}));
  ASSERT_FALSE(r.best.empty());
  EXPECT_EQ(vxdef::FormatCandidate(r.best[0]), "300 T_BYTE 40 41 41 41 12 13");
  // The same value read wider (with its steady neighbours) comes after it;
  // nothing of the noise agrees.
  for (const auto& c : r.best) {
    EXPECT_GE(c.offset, 297u) << vxdef::FormatCandidate(c);
    EXPECT_LE(c.offset, 300u) << vxdef::FormatCandidate(c);
  }
  // A relation the value broke rules it out, and nothing else agrees.
  EXPECT_EQ(ScanOf(With(files, {"?", "-", "=", "=", "-", "!"})).total, 0u);
}

TEST(VxdefScan, TextsWithALengthByteAZeroEndOrAFixedSize) {
  auto files = Noise(3, 4096, false);
  auto pascal = [](const std::string& t) {
    return std::string(1, static_cast<char>(t.size())) + t;
  };
  files[0].replace(200, 6, pascal("ALICE"));
  files[1].replace(200, 4, pascal("BOB"));
  files[2].replace(200, 6, pascal("ALICE"));
  files[0].replace(900, 8, std::string("GANDALF") + '\0');
  files[1].replace(900, 8, std::string("GANDALF") + '\0');
  files[2].replace(900, 6, std::string("FRODO") + '\0');
  files[0].replace(1500, 8, "ORCHARD1");
  files[1].replace(1500, 8, "ORCHARD2");
  files[2].replace(1500, 8, "ORCHARD3");
  struct Case {
    std::vector<std::string> hints;
    const char* first;
  } const kCases[] = {
      {{"\"ALICE\"", "'BOB'", "?"}, "200 TEXT -1 \"ALICE\" \"BOB\" \"ALICE\""},
      {{"\"GANDALF\"", "?", "\"FRODO\""}, "900 TEXT -2 \"GANDALF\" \"GANDALF\" \"FRODO\""},
      {{"\"ORCHARD1\"", "\"ORCHARD2\"", "\"ORCHARD3\""},
       "1500 TEXT 8 \"ORCHARD1\" \"ORCHARD2\" \"ORCHARD3\""},
  };
  for (const auto& c : kCases) {
    const auto r = ScanOf(With(files, c.hints));
    ASSERT_EQ(r.total, 1u) << c.first;
    EXPECT_EQ(vxdef::FormatCandidate(r.best[0]), c.first);
  }
}

TEST(VxdefScan, BestFirstAndTheCountOfTheRest) {
  // Zeros everywhere: every offset agrees with "0 then unchanged".
  const std::vector<std::string> files(2, std::string(100, '\0'));
  const auto r = ScanOf(With(files, {"0", "="}), 3);
  EXPECT_EQ(r.best.size(), 3u);
  EXPECT_EQ(r.total, 100u + 99u + 97u + 99u + 97u);  // byte, word, long; both orders
  EXPECT_EQ(vxdef::FormatCandidate(r.best[0]), "0 T_BYTE 0 0");
  EXPECT_EQ(vxdef::FormatCandidate(r.best[1]), "1 T_BYTE 0 0");
}

TEST(VxdefScan, HintsThatCannotBeUsed) {
  ScanHint h;
  std::string error;
  for (const char* bad : {"", "12x", "\"\"", "99999999999", "++"})
    EXPECT_FALSE(vxdef::ParseScanHint(bad, h, error)) << bad;
  const std::vector<std::string> files(2, std::string(10, '\0'));
  vxdef::ScanResult r;
  EXPECT_FALSE(vxdef::Scan(With(files, {"\"AB\"", "+"}), 5, r, error));
  EXPECT_EQ(error, "texts cannot be scanned together with numbers or relations");
  EXPECT_FALSE(vxdef::Scan(With(files, {"+", "1"}), 5, r, error));
  EXPECT_EQ(error, "the first save file has no snapshot before it: give its value or ?");
}

// Every snippet compiles without a message, in either byte order and as text.
TEST(VxdefScan, SnippetsCompileCleanly) {
  ScanCandidate c;
  c.offset = 16;
  std::vector<ScanCandidate> all;
  for (int type : {kTSint, 1, kTLong, kTByte, kTWord})
    for (bool big : {false, true}) {
      c.type = type;
      c.bigEndian = big;
      all.push_back(c);
    }
  c.type = -1;
  c.textLength = -1;
  all.push_back(c);
  for (const auto& cand : all) {
    const std::string snippet = vxdef::CandidateSnippet(cand, "SAVE.DAT");
    std::string top, page = snippet;
    const auto split = snippet.find("  ; on the page:\n");
    if (split != std::string::npos) {
      top = snippet.substr(0, split);
      page = snippet.substr(split);
    }
    const std::string src = "TITLE \"S\"\n" + top + "PAGE 1\n" + page + "ENDPAGE\n";
    const auto compiled = vxdef_test::CompileText(src);
    EXPECT_EQ(compiled.diag.Format(), "") << src;
  }
}

}  // namespace
