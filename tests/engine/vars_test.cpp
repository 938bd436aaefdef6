// The string store, locals and the engine stack.
#include "engine_fixture.h"

namespace vxtest {
namespace {

using namespace vxrun;

class VarsTest : public EngineTest {};

TEST_F(VarsTest, StringSlotsAtTheDefaultSize) {
  PutString(0, std::string(100, 'x'));
  EXPECT_EQ(GetString(0).str(), std::string(79, 'x'));
  PutString(748, "last");
  EXPECT_EQ(GetString(748).str(), "last");
  PutString(749, "beyond");  // would end at byte 60000
  EXPECT_EQ(GetString(749).str(), "");
  EXPECT_EQ(GetString(3).str(), "");  // never written
}

TEST_F(VarsTest, ChangingTheSlotSizeClearsTheStore) {
  PutString(1, "abc");
  SetStringSize(20);
  EXPECT_EQ(GetString(1).str(), "");
  EXPECT_EQ(GetString(0).str(), "");
  PutString(1, std::string(30, 'y'));
  EXPECT_EQ(GetString(1).str(), std::string(19, 'y'));
}

TEST_F(VarsTest, EveryAccessStaysInsideTheStore) {
  // Sizes and slot numbers no well-formed program uses: nothing is written
  // outside the store and reads give the empty string or what was stored.
  const Longint sizes[] = {-5, 0, 1, 2, 255, 256, 257, 1000, 60000, 2147483647};
  const Longint slots[] = {-2147483647 - 1, -1, 0, 1, 59, 60, 239, 240, 2147483647};
  for (Longint size : sizes) {
    SetStringSize(size);
    for (Longint slot : slots) {
      PutString(slot, std::string(255, 'z'));
      const String got = GetString(slot);
      EXPECT_LE(got.length(), 255);
      if (size <= 1) {
        EXPECT_EQ(got.length(), 0) << size << " " << slot;
      }
    }
  }
  SetStringSize(2);
  PutString(5, "ab");
  EXPECT_EQ(GetString(5).str(), "a");
  SetStringSize(300);  // slots 300 bytes apart, each holding a whole string
  PutString(1, std::string(255, 'q'));
  EXPECT_EQ(GetString(1).str(), std::string(255, 'q'));
  EXPECT_EQ(GetString(0).str(), "");
}

TEST_F(VarsTest, LocalAndGlobalNumberLimits) {
  SetLNum(50, 12);
  EXPECT_EQ(GetLNum(50), 12);
  SetLNum(100, 1);
  EXPECT_EQ(GetLNum(100), 0);
  SetNum(5000, 3);
  EXPECT_EQ(GetNum(5000), 3);
  SetNum(5001, 3);
  EXPECT_EQ(GetNum(5001), 0);
  PutLString(16, "x");
  EXPECT_EQ(GetLString(16).str(), "");
  PutLString(-1, "x");
  EXPECT_EQ(GetLString(-1).str(), "");
}

TEST_F(VarsTest, StackHoldsFiftyEntries) {
  StackT s;
  s.INIT();
  for (int i = 0; i < 50; ++i) s.PUSH(i);
  EXPECT_EQ(LastError(), "");
  s.PUSH(50);
  EXPECT_EQ(LastError(), "Internal Stack Overflow");
  ErrorString = "";
  s.StackP = 2;
  EXPECT_EQ(s.POP(), 1);
  EXPECT_EQ(s.POP(), 0);
  s.POP();
  EXPECT_EQ(LastError(), "Internal Stack Underflow");
  EXPECT_EQ(s.StackP, 0);
  s.DONE();
}

}  // namespace
}  // namespace vxtest
