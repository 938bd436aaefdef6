// The variable and string-store commands: ASSIGN, SUM, SETSTRINGSIZE,
// CLEARSTRINGS, SORT, COPYSTRINGS.
#include <gtest/gtest.h>

#include <string>

#include "cmd_harness.h"
#include "engine/vxrun.h"

namespace {

namespace cmd = vxrun::cmd;
using vxrun::GetLNum;
using vxrun::GetLString;
using vxrun::GetNum;
using vxrun::GetString;
using vxrun::PutString;
using vxrun::SetNum;

class StoreCommands : public vxtest::CommandTest {
 protected:
  void SetUp() override {
    vxtest::CommandTest::SetUp();
    vxrun::SetStringSize(vxrun::DefaultStringSize);
  }
  std::string Slot(Longint i) { return GetString(i).str(); }
};

// Values go into consecutive variables of the first argument's kind; a
// number becomes text for a text variable and text a number for a number
// variable; indexes outside the kind's set are skipped.
TEST_F(StoreCommands, AssignFillsConsecutiveVariables) {
  Command(cmd::ASSIGN, "($(3),\"A\",\"B\",7)");
  EXPECT_EQ(Slot(3), "A");
  EXPECT_EQ(Slot(4), "B");
  EXPECT_EQ(Slot(5), "7");
  EXPECT_EQ(Slot(6), "");

  Command(cmd::ASSIGN, "(`(14),\"X\",\"Y\",\"Z\")");
  EXPECT_EQ(GetLString(14).str(), "X");
  EXPECT_EQ(GetLString(15).str(), "Y");
  EXPECT_EQ(GetLString(16).str(), "");

  SetNum(0, 11);
  Command(cmd::ASSIGN, "(#(4999),1,\"2\",3)");
  EXPECT_EQ(GetNum(4999), 1);
  EXPECT_EQ(GetNum(5000), 2);
  EXPECT_EQ(GetNum(5001), 0);
  EXPECT_EQ(GetNum(0), 11);  // the index past 5000 did not wrap around

  Command(cmd::ASSIGN, "(#(-1),8,9)");
  EXPECT_EQ(GetNum(0), 9);

  Command(cmd::ASSIGN, "(@(98),\"12\",5,6)");
  EXPECT_EQ(GetLNum(98), 12);
  EXPECT_EQ(GetLNum(99), 5);

  // The last slot the store can hold, then none.
  Command(cmd::ASSIGN, "($(748),\"L\",\"M\")");
  EXPECT_EQ(Slot(748), "L");
  EXPECT_EQ(Slot(749), "");
  EXPECT_EQ(LastError(), "");
}

// A first argument whose kind byte names no variable stores nothing, and
// the values are still read, so the next statement runs.
TEST_F(StoreCommands, AssignToNoVariableStoresNothing) {
  SetNum(0, 0);
  Run(vxtest::Tokens().cmd(cmd::ASSIGN).s("(5(0),\"A\",6)").end().s("#(1)~4").end());
  EXPECT_EQ(Slot(0), "");
  EXPECT_EQ(GetNum(0), 0);
  EXPECT_EQ(GetNum(1), 4);
  EXPECT_EQ(LastError(), "");
}

TEST_F(StoreCommands, SumOverGlobalAndLocalNumbers) {
  for (int i = 0; i <= 6; ++i) SetNum(i, i * 10);
  EXPECT_EQ(Num(cmd::SUM, "(#(3),#(3))"), 30);
  EXPECT_EQ(Num(cmd::SUM, "(#(1),#(4))"), 100);
  EXPECT_EQ(Num(cmd::SUM, "(#(5),#(4))"), 0);
  EXPECT_EQ(Num(cmd::SUM, "(#(-10),#(2))"), 30);  // numbers below 0 count 0
  SetNum(4999, 1);
  SetNum(5000, 2);
  EXPECT_EQ(Num(cmd::SUM, "(#(4999),#(99999999))"), 3);
  // The second argument's kind chooses the set; the first's is ignored.
  vxrun::SetLNum(0, 1);
  vxrun::SetLNum(1, 2);
  vxrun::SetLNum(2, 4);
  vxrun::SetLNum(99, 8);
  EXPECT_EQ(Num(cmd::SUM, "(#(0),@(2))"), 7);
  EXPECT_EQ(Num(cmd::SUM, "(@(0),#(2))"), 30);
  EXPECT_EQ(Num(cmd::SUM, "(@(2),@(500))"), 12);
  // The sum wraps.
  SetNum(1, 2147483647);
  SetNum(2, 1);
  EXPECT_EQ(Num(cmd::SUM, "(#(1),#(2))"), -2147483647 - 1);
  EXPECT_EQ(LastError(), "");
}

// Both clear every slot; SETSTRINGSIZE also when the size stays the same.
TEST_F(StoreCommands, StringSizeAndClearStringsEmptyTheStore) {
  PutString(0, "A");
  PutString(700, "B");
  Command(cmd::STRINGSIZE, "(80)");
  EXPECT_EQ(Slot(0), "");
  EXPECT_EQ(Slot(700), "");

  Command(cmd::STRINGSIZE, "(20)");
  EXPECT_EQ(vxrun::StringSize, 20);
  PutString(2999, std::string(30, 'q'));
  EXPECT_EQ(Slot(2998), "");
  EXPECT_EQ(Slot(2999), "");  // 2999 * 20 + 20 = 60000: beyond the store
  PutString(2998, std::string(30, 'q'));
  EXPECT_EQ(Slot(2998), std::string(19, 'q'));

  Command(cmd::CLEARSTRINGS, "");
  EXPECT_EQ(Slot(2998), "");
  EXPECT_EQ(LastError(), "");
}

TEST_F(StoreCommands, SortOrdersSlotsAsTexts) {
  PutString(1, "first");
  PutString(2, "B");
  PutString(3, "A");
  PutString(4, "AB");
  PutString(5, "a");
  PutString(6, "last");
  Command(cmd::SORT, "($(2),4)");
  EXPECT_EQ(Slot(1), "first");
  EXPECT_EQ(Slot(2), "A");
  EXPECT_EQ(Slot(3), "AB");
  EXPECT_EQ(Slot(4), "B");
  EXPECT_EQ(Slot(5), "a");
  EXPECT_EQ(Slot(6), "last");

  // Counts of 0 and 1, and negative ones, change nothing.
  PutString(2, "Z");
  for (const char* args : {"($(2),1)", "($(2),0)", "($(2),-5)", "($(-1),3)"}) {
    Command(cmd::SORT, args);
    EXPECT_EQ(Slot(2), "Z") << args;
    EXPECT_EQ(Slot(3), "AB") << args;
  }
  EXPECT_EQ(LastError(), "");
}

// A run of slots past the end of the store is cut where the store ends.
TEST_F(StoreCommands, SortStopsAtTheEndOfTheStore) {
  PutString(746, "C");
  PutString(747, "B");
  PutString(748, "A");
  Command(cmd::SORT, "($(746),1000)");
  EXPECT_EQ(Slot(746), "");  // slot 749 (empty) sorted in first
  EXPECT_EQ(Slot(747), "A");
  EXPECT_EQ(Slot(748), "B");
  EXPECT_EQ(Slot(749), "C");
  Command(cmd::SORT, "($(5000),3)");
  Command(cmd::SORT, "($(2147483647),3)");
  EXPECT_EQ(LastError(), "");
}

// With a slot size of 3 every slot holds at most two characters; a length
// byte the size cannot hold never makes the sort read past its slot.
TEST_F(StoreCommands, SortWithSmallSlots) {
  Command(cmd::STRINGSIZE, "(3)");
  PutString(0, "zz");
  PutString(1, "ab");
  PutString(2, "m");
  Command(cmd::SORT, "($(0),3)");
  EXPECT_EQ(Slot(0), "ab");
  EXPECT_EQ(Slot(1), "m");
  EXPECT_EQ(Slot(2), "zz");
}

// Slot sizes a script may set that hold no character, or no slot at all:
// the store commands stay inside the store and every slot reads empty.
TEST_F(StoreCommands, OddSlotSizesStayInsideTheStore) {
  for (const char* size : {"(0)", "(-5)", "(1)", "(60001)", "(70000)"}) {
    Command(cmd::STRINGSIZE, size);
    Command(cmd::ASSIGN, "($(0),\"AB\",\"C\")");
    Command(cmd::SORT, "($(0),5)");
    Command(cmd::COPYSTRINGS, "($(0),$(2),3)");
    EXPECT_EQ(Slot(0), "") << size;
    EXPECT_EQ(Slot(1), "") << size;
    EXPECT_EQ(LastError(), "") << size;
  }
  // Slots larger than a text: a whole text fits, and the commands work.
  Command(cmd::STRINGSIZE, "(300)");
  Command(cmd::ASSIGN, ("($(1),\"" + std::string(255, 'z') + "\",\"C\")").c_str());
  Command(cmd::SORT, "($(1),2)");
  EXPECT_EQ(Slot(1), "C");
  EXPECT_EQ(Slot(2), std::string(255, 'z'));
  // 200 slots of 300 bytes: only 198 and 199 can take a copy.
  Command(cmd::COPYSTRINGS, "($(1),$(198),5)");
  EXPECT_EQ(Slot(198), "C");
  EXPECT_EQ(Slot(199), std::string(255, 'z'));
  EXPECT_EQ(LastError(), "");
}

TEST_F(StoreCommands, CopyStringsMovesWholeSlots) {
  PutString(0, "A");
  PutString(1, "B");
  PutString(2, "C");
  Command(cmd::COPYSTRINGS, "($(0),$(1),3)");  // overlapping, forward
  EXPECT_EQ(Slot(0), "A");
  EXPECT_EQ(Slot(1), "A");
  EXPECT_EQ(Slot(2), "B");
  EXPECT_EQ(Slot(3), "C");
  Command(cmd::COPYSTRINGS, "($(2),$(0),2)");  // overlapping, backward
  EXPECT_EQ(Slot(0), "B");
  EXPECT_EQ(Slot(1), "C");
  EXPECT_EQ(Slot(2), "B");

  // Cut at the end of the store, for the target and for the source.
  Command(cmd::COPYSTRINGS, "($(0),$(748),5)");
  EXPECT_EQ(Slot(748), "B");
  EXPECT_EQ(Slot(749), "C");
  PutString(10, "keep");
  Command(cmd::COPYSTRINGS, "($(749),$(10),5)");
  EXPECT_EQ(Slot(10), "C");
  EXPECT_EQ(Slot(11), "");
  // Nothing for counts below 1 or slots outside the store.
  for (const char* args : {"($(0),$(5),0)", "($(0),$(5),-3)", "($(-1),$(5),2)", "($(0),$(-2),2)",
                           "($(0),$(99999),2)"}) {
    Command(cmd::COPYSTRINGS, args);
    EXPECT_EQ(Slot(5), "") << args;
  }
  EXPECT_EQ(LastError(), "");
}

}  // namespace
