/*
 * Checks an in-place quicksort over an array of fixed-size records, each starting with a length
 * byte and its text. MakeRecords packs strings into such an array, QUICKSORT takes the highest
 * index (not the count) and the record size, and Texts reads the strings back for comparison. The
 * order comes from CompareFunction, a global that the last test replaces and must put back,
 * because the other sorting tests rely on the default.
 */
#include "engine/vxsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace vxsort;

namespace {

// Records of `size` bytes each starting with a short string; the bytes
// after the string are filled with `tail` so moves can be checked.
std::vector<Byte> MakeRecords(const std::vector<std::string>& texts, int size,
                              const std::vector<Byte>& tails = {}) {
  // A text may have at most size - 1 characters, or the copy below runs into the next record.
  // Bytes that no text covers stay 0xEE.
  std::vector<Byte> data(texts.size() * size, 0xEE);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    Byte* r = data.data() + k * size;
    r[0] = static_cast<Byte>(texts[k].size());
    std::memcpy(r + 1, texts[k].data(), texts[k].size());
    // When tails are given, there must be one for each text.
    if (!tails.empty()) std::fill(r + 1 + texts[k].size(), r + size, tails[k]);
  }
  return data;
}

std::vector<std::string> Texts(const std::vector<Byte>& data, int size) {
  std::vector<std::string> out;
  // The length byte is trusted here, so this works only for records whose length fits their size.
  for (std::size_t off = 0; off < data.size(); off += size)
    out.emplace_back(reinterpret_cast<const char*>(&data[off + 1]), data[off]);
  return out;
}

TEST(DefaultCompare, OrdersShortStrings) {
  struct Case {
    std::string a, b;
    Byte result;
  };
  // The result is 0 for equal, 1 when the first text is greater and 2 when it is smaller; a prefix
  // sorts before the longer text. As a signed char, \xE9 would be negative and sort before "a"; as
  // a byte it is 233 against 97.
  const Case cases[] = {
      {"ABC", "ABD", 2}, {"ABD", "ABC", 1}, {"AB", "ABC", 2}, {"ABC", "AB", 1}, {"A", "A", 0},
      {"", "", 0},       {"", "A", 2},      {"Z", "a", 2},    {"\xE9", "a", 1},  // unsigned byte
                                                                                 // values
  };
  for (const auto& c : cases) {
    // The unused 0xEE bytes matter: comparing "AB" with "ABC" beyond the shorter length would set
    // 0xEE against 'C' and give 1 instead of 2.
    auto rec = MakeRecords({c.a, c.b}, 8);
    EXPECT_EQ(DefaultCompare(rec.data(), rec.data() + 8), c.result) << c.a << " vs " << c.b;
  }
}

TEST(QuickSort, SortsStringLists) {
  struct Case {
    std::vector<std::string> in, out;
  };
  const Case cases[] = {
      {{"B", "A", "AB"}, {"A", "AB", "B"}},
      {{"only"}, {"only"}},
      {{"b", "B", "a", "Z", "A"}, {"A", "B", "Z", "a", "b"}},
      {{"X", "X", "A", "X"}, {"A", "X", "X", "X"}},
      {{"", "C", "", "B"}, {"", "", "B", "C"}},
  };
  for (const auto& c : cases) {
    auto data = MakeRecords(c.in, 10);
    QUICKSORT(data.data(), static_cast<Longint>(c.in.size()) - 1, 10);
    EXPECT_EQ(Texts(data, 10), c.out);
  }
}

TEST(QuickSort, NothingHappensForOneElementOrBadArguments) {
  // The records start out of order, so a sort that went ahead would change the data. It holds only
  // 8 bytes, and steps of 70000 would leave it at once.
  auto data = MakeRecords({"B", "A"}, 4);
  const auto before = data;
  QUICKSORT(data.data(), 0, 4);  // one element: highest index 0
  QUICKSORT(data.data(), -1, 4);
  QUICKSORT(data.data(), 1, 0);
  QUICKSORT(data.data(), 1, 70000);
  EXPECT_EQ(data, before);
}

TEST(QuickSort, SixtyByteRecordsMoveWhole) {
  // The records sort by their title; what follows the title moves with it.
  const std::vector<std::string> titles = {"Zork", "Alpha", "Mid", "Beta", "Alpha2"};
  auto data = MakeRecords(titles, 60, {1, 2, 3, 4, 5});
  QUICKSORT(data.data(), 4, 60);
  EXPECT_EQ(Texts(data, 60), (std::vector<std::string>{"Alpha", "Alpha2", "Beta", "Mid", "Zork"}));
  // Each tail is the record's number in the input: Alpha came second, Alpha2 fifth, Beta fourth,
  // Mid third and Zork first. Offset 59 is the last byte of a 60-byte record.
  const Byte tailOf[] = {2, 5, 4, 3, 1};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(data[k * 60 + 59], tailOf[k]) << k;
}

TEST(QuickSort, LargeInputsMatchAReferenceSort) {
  // Sorted, reversed and few-valued inputs of some size, two bytes a record.
  std::vector<std::vector<std::string>> inputs(3);
  for (int k = 0; k < 3000; ++k) {
    inputs[0].push_back(std::string(1, static_cast<char>(k % 256)));
    inputs[1].push_back(std::string(1, static_cast<char>(255 - k % 256)));
    inputs[2].push_back(k % 3 ? "A" : "");
  }
  // k % 256 wraps around, so this list is ascending only after the sort. The second list stays as
  // runs falling from 255 to 0, and the third holds just two different texts.
  std::sort(inputs[0].begin(), inputs[0].end());
  for (const auto& in : inputs) {
    auto data = MakeRecords(in, 2);
    QUICKSORT(data.data(), static_cast<Longint>(in.size()) - 1, 2);
    auto expect = in;
    // Records with equal texts are identical in both bytes, so the two sorts agree even if they
    // order equal items differently.
    std::sort(expect.begin(), expect.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) { return Byte(x) < Byte(y); });
    });
    EXPECT_EQ(Texts(data, 2), expect);
  }
}

TEST(QuickSort, DamagedLengthBytesStayInsideTheirRecords) {
  // Slots of 4 bytes whose length bytes claim 200 characters: compared as
  // 3-character texts, never read past the array (the sanitizer watches).
  std::vector<Byte> data = {200, 'C', 'C', 'C', 200, 'A', 'A', 'A', 1, 'B', 0, 0};
  QUICKSORT(data.data(), 2, 4);
  // The raw bytes are compared because Texts would follow the length of 200 out of the array. The
  // damaged length bytes move with their records and are not corrected.
  EXPECT_EQ(data, (std::vector<Byte>{200, 'A', 'A', 'A', 1, 'B', 0, 0, 200, 'C', 'C', 'C'}));
}

Byte Reverse(const void* a, const void* b) {
  const Byte r = DefaultCompare(a, b);
  // 3 - r swaps 1 and 2. Equal has to stay 0, since 3 is not a valid result.
  return r == 0 ? 0 : static_cast<Byte>(3 - r);
}

TEST(QuickSort, UsesTheReplaceableComparison) {
  auto data = MakeRecords({"B", "A", "C"}, 4);
  CompareFunction = Reverse;
  QUICKSORT(data.data(), 2, 4);
  // Restored before the check, so that later tests in the same process sort in the default order
  // again.
  CompareFunction = DefaultCompare;
  EXPECT_EQ(Texts(data, 4), (std::vector<std::string>{"C", "B", "A"}));
}

}  // namespace
