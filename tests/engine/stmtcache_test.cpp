// Decoded statements: a run with the statement records must end exactly as
// the same run reading every byte: variables, loop stack, reader position,
// stop flags, errors and where they were reported, and the polls for
// Ctrl+Break (each empty poll moves the virtual clock by 1 ms).
#include <gtest/gtest.h>

#include <functional>

#include "engine/decoded.h"
#include "engine_fixture.h"
#include "platform/clock.h"

namespace vxtest {
namespace {

using namespace vxrun;
namespace kw = tok::kw;

struct Outcome {
  std::vector<Longint> nums;
  std::vector<Longint> locals;
  std::vector<Byte> strings;  // the whole string store
  std::vector<std::string> localStrings;
  std::vector<Longint> stack;
  Word pc = 0;
  bool quit = false, userQuit = false;
  std::string error;
  Longint errorPC = 0;
  std::vector<std::vector<std::string>> messages;
  std::uint64_t ms = 0;  // virtual time the run took: its empty polls
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << "#(1..4)=" << o.nums[1] << "," << o.nums[2] << "," << o.nums[3] << "," << o.nums[4]
      << " pc=" << o.pc << " stack=" << o.stack.size() << " error='" << o.error << "'@" << o.errorPC
      << " ms=" << o.ms;
}

class StatementRecordsTest : public EngineTest {
 protected:
  void TearDown() override {
    decoded::UseStatementRecords(true);
    EngineTest::TearDown();
  }

  // The straight-line phase of a run, framed as a run is, of the program
  // `load` puts into the store.
  Outcome RunOnce(bool records, const std::function<void()>& load) {
    decoded::UseStatementRecords(records);
    messages.clear();
    ErrorString = "";
    ErrorPC = 0;
    load();
    BeforeRun();
    const std::uint64_t start = platform::clock::MonotonicMs();
    RunStraightLine();
    Outcome o;
    o.ms = platform::clock::MonotonicMs() - start;
    o.nums.assign(VNum->begin(), VNum->end());
    o.locals.assign(Local->L.begin(), Local->L.end());
    o.strings.assign(StrHeap->begin(), StrHeap->end());
    for (const String& l : Local->S) o.localStrings.push_back(l.str());
    for (int i = 0; i < GlobalStack->StackP; ++i) o.stack.push_back((*GlobalStack->StackH)[i]);
    o.pc = PC;
    o.quit = QuitDef;
    o.userQuit = UserQuit;
    o.error = LastError();
    o.errorPC = ErrorPC;
    o.messages = messages;
    AfterRun(false);
    return o;
  }
  // The program with and without records, from freshly zeroed stores.
  std::pair<Outcome, Outcome> Both(const std::function<void()>& load) {
    AllocateStores();
    Outcome slow = RunOnce(false, load);
    AllocateStores();
    Outcome fast = RunOnce(true, load);
    return {slow, fast};
  }
  std::pair<Outcome, Outcome> Both(const Tokens& t) {
    return Both([&t] { LoadTokens(t); });
  }

  DriveC drive;
};

// Statement forms, each in a loop so that its record is made and used.
struct Case {
  const char* name;
  Tokens program;
  Longint n1;         // #(1) at the end
  const char* error;  // the error reported, "" for none
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    // Enough rounds to cross several polls for Ctrl+Break.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<3000").end();
    t.s("#(1)~#(1)+1").end().kw(kw::ENDWHILE);
    cases.push_back({"count loop", t, 3000, ""});
  }
  {
    // REPEAT around a WHILE, block and one-line IF, locals, no-op keywords.
    Tokens t;
    t.s("@(1)~0").end().kw(kw::REPEAT).s("@(1)~@(1)+1").end().s("#(2)~0").end();
    t.kw(kw::WHILE).s("#(2)<@(1)").end();
    t.kw(kw::IF).s("#(2)%2=0").end().s("#(3)~#(3)+#(2)").end();
    t.kw(kw::IF).s("#(3)>100000").end().s("#(4)~-1").end().kw(kw::ENDIF);
    t.s("#(5)~#(5)+1").end().kw(kw::ENDIF);
    t.kw(kw::IF).s("#(2)>2").kw(kw::THEN).s("#(4)~#(4)+1").end();
    t.kw(kw::CASE).kw(kw::IS).kw(kw::R_IF_R).s("#(2)~#(2)+1").end().kw(kw::ENDWHILE);
    // A false WHILE passes over a whole inner loop.
    t.kw(kw::WHILE).s("@(1)<0").end().kw(kw::WHILE).s("1").end().kw(kw::ENDWHILE);
    t.s("#(6)~#(6)+1").end().kw(kw::ENDWHILE);
    t.kw(kw::UNTIL).s("@(1)=40").end().s("#(1)~@(1)*1000+#(2)").end();
    cases.push_back({"nested forms", t, 40040, ""});
  }
  {
    // A GOTO into the middle of the bytes a record passes over: the label
    // stands after an assignment, before two bytes that do nothing.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<600").end().s("#(1)~#(1)+1").end();
    t.kw(kw::IF).s("#(1)%3=0").kw(kw::THEN).kw(kw::GOTO, 7).end();
    t.s("#(2)~#(2)+1").end().kw(kw::MARK, 7).s("))").s("#(3)~#(3)+1").end();
    t.kw(kw::ENDWHILE);
    cases.push_back({"goto into a record", t, 600, ""});
  }
  {
    // GOTO out of a WHILE leaves its entry on the stack: the 51st overflows.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::MARK, 3).kw(kw::WHILE).s("1").end();
    t.s("#(1)~#(1)+1").end().kw(kw::GOTO, 3).kw(kw::ENDWHILE);
    cases.push_back({"stack overflow", t, 50, "Internal Stack Overflow"});
  }
  {
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<5").end().s("#(1)~#(1)+1").end();
    t.kw(kw::ENDWHILE).kw(kw::ENDWHILE).s("#(1)~99").end();
    cases.push_back({"stack underflow", t, 5, "Internal Stack Underflow"});
  }
  {
    // REPEAT entries left by GOTO, then UNTIL pops what is there.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::MARK, 4).kw(kw::REPEAT).s("#(1)~#(1)+1").end();
    t.kw(kw::IF).s("#(1)<55").kw(kw::THEN).kw(kw::GOTO, 4).end();
    t.kw(kw::UNTIL).s("#(1)>60").end();
    cases.push_back({"repeat left by goto", t, 50, "Internal Stack Overflow"});
  }
  {
    // A false WHILE whose ENDWHILE never comes: its skip ends the run.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<5").end().s("#(1)~#(1)+1").end();
    t.kw(kw::ENDWHILE).kw(kw::WHILE).s("#(1)>5").end().s("#(1)~77").end();
    cases.push_back({"skip to the end", t, 5, ""});
  }
  {
    // Indexes out of range read 0 and store nothing; computed indexes; an
    // index that no '~' follows: the value is read from where it ended.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<400").end().s("#(6000)~#(1)").end();
    t.s("@(200)~5").end().s("#(10+#(1)%3)~#(10+#(1)%3)+#(-1)+#(6000)+@(200)+1").end();
    t.s("#(2)7+#(1)").end().s("#(1)~#(1)+1").end().kw(kw::ENDWHILE);
    cases.push_back({"indexes", t, 400, ""});
  }
  {
    // The condition's variable changes through a command and a called
    // procedure; the procedure's own loop runs in its body loop.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<300").end();
    t.cmd(cmd::ASSIGN).s("(#(1),#(1)+1)").end().call(5).end().kw(kw::ENDWHILE);
    t.kw(kw::PROC, 5).cmd(cmd::ASSIGN).s("(#(4),#(4)+1)").end();
    t.s("@(0)~0").end().kw(kw::WHILE).s("@(0)<3").end();
    t.s("@(0)~@(0)+1").end().s("#(2)~#(2)+@(0)").end().kw(kw::ENDWHILE);
    t.s("#(1)~#(1)+1").end().kw(kw::ENDPROC);
    cases.push_back({"command and call", t, 300, ""});
  }
  {
    // Text assignments: commands, a procedure's text, literals alone and
    // joined, texts cut at 255 characters, slots out of the store.
    Tokens t;
    t.s("#(1)~0").end().s("$(1)~").lit("").end().kw(kw::WHILE).s("#(1)<300").end();
    t.s("$(2+#(1)%3)~").cmd(cmd::STRUPPER).raw({tok::TextCommandGap}).s("(").lit("ab").s(")+");
    t.s("$(2+#(1)%3)").end().s("`(1)~").lit("xy").s("+`(1)").end().s("$(1)~").lit("lit").end();
    t.s("`(2)~").call(5).s("()").end().s("$(900)~").lit("far").end();
    t.s("#(1)~#(1)+1").end().kw(kw::ENDWHILE);
    t.kw(kw::PROC, 5).s("#(3)~#(3)+1").end().kw(kw::RETURN).s("(").lit("p").s("+`(0))");
    t.kw(kw::ENDPROC);
    cases.push_back({"texts", t, 300, ""});
  }
  {
    // An error in a procedure's loop ends its body at once.
    Tokens t;
    t.s("#(1)~0").end().call(5).end().s("#(2)~1").end();
    t.kw(kw::PROC, 5).kw(kw::MARK, 3).kw(kw::WHILE).s("1").end().s("#(1)~#(1)+1").end();
    t.kw(kw::GOTO, 3).kw(kw::ENDWHILE).kw(kw::ENDPROC);
    cases.push_back({"error in a body", t, 50, "Internal Stack Overflow"});
  }
  {
    // A recursive function counts down in its own locals, in a loop.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<20").end();
    t.s("#(2)~#(2)+(").call(6).s("(#(1)))").end().s("#(1)~#(1)+1").end();
    t.kw(kw::ENDWHILE);
    t.kw(kw::FUNC, 6).s("@(1)~0").end().kw(kw::WHILE).s("@(1)<@(0)").end();
    t.s("@(1)~@(1)+1").end().kw(kw::ENDWHILE);
    t.kw(kw::IF).s("@(0)>0").end().s("@(1)~@(1)+(").call(6).s("(@(0)-1))").end();
    t.kw(kw::ENDIF).kw(kw::RETURN).s("(@(1))").kw(kw::ENDPROC);
    cases.push_back({"recursion", t, 20, ""});
  }
  {
    // Loops of number assignments only, which run whole rounds at once:
    // every operator between a variable and a number, local targets, a
    // condition and values of several operations, quiet bytes in the body.
    Tokens t;
    const std::string ops = "=n><gl+-|oq*/%&azx^";
    for (const std::string& part : {ops.substr(0, 10), ops.substr(10)}) {
      t.s("#(1)~0").end().kw(kw::WHILE).s("(#(1)+1)*2<1400").end();
      for (const char op : part)
        t.s("#(" + std::to_string(10 + ops.find(op)) + ")~#(1)" + op + "3").end();
      t.s("@(1)~@(1)-#(1)*7").end().s("))");
      t.s("@(2)~#(1)").end().kw(kw::CASE).s("#(3)~#(3)^2%1000+(#(1)/3)").end();
      t.s("#(1)~#(1)+1").end().kw(kw::ENDWHILE);
    }
    cases.push_back({"whole rounds", t, 699, ""});
  }
  {
    // An error inside an expression of a loop that has run before.
    Tokens t;
    t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<900").end().s("#(1)~#(1)+1").end();
    t.kw(kw::IF).s("#(1)=800").kw(kw::THEN).s("#(2)~(1+").end().kw(kw::ENDWHILE);
    cases.push_back({"error in a loop", t, 800, "Invalid Token Type >)< (41) Token Type:1"});
  }
  return cases;
}

TEST_F(StatementRecordsTest, RunsEndAsReadingEveryByteDoes) {
  for (const Case& c : Cases()) {
    const auto [slow, fast] = Both(c.program);
    EXPECT_EQ(slow.nums[1], c.n1) << c.name;
    EXPECT_EQ(slow.error, c.error) << c.name;
    EXPECT_EQ(fast, slow) << c.name;
  }
}

TEST_F(StatementRecordsTest, BreakStopsTheRunAtTheSameStatement) {
  // Ctrl+Break pressed at once is seen at the first poll, 1024 rounds of the
  // loop in; pressed 2 ms later, at the third. Where the run stops shows
  // that the records count every round the loop would have made.
  int stopped = 0;
  for (const char* script : {"key BREAK\n", "wait 2\nkey BREAK\n"}) {
    for (const Case& c : Cases()) {
      const auto both = Both([&] {
        std::string error;
        if (!platform::kit::LoadEventScript(script, drive.host(""), error)) ADD_FAILURE() << error;
        LoadTokens(c.program);
      });
      EXPECT_EQ(both.second, both.first) << c.name << " / " << script;
      stopped += both.first.error == "Script Stopped By The User";
    }
  }
  EXPECT_GE(stopped, 10);  // the cases long enough to reach the polls, twice
}

TEST_F(StatementRecordsTest, ProgramAtTheEndOfTheStore) {
  // A loop whose last byte is the last one the reader can read, with no
  // end byte: after the loop the reader runs past the end.
  Tokens t;
  t.s("#(1)~0").end().kw(kw::WHILE).s("#(1)<700").end().s("#(1)~#(1)+1").end();
  t.kw(kw::ENDWHILE);
  const Word start = static_cast<Word>(MaxFileSize - t.bytes().size());
  const auto load = [&] {
    Store.Load(t.bytes(), start);
    ScanProgram();
    PC = start;
    QuitDef = UserQuit = false;
  };
  const auto [slow, fast] = Both(load);
  EXPECT_EQ(slow.nums[1], 700);
  EXPECT_EQ(slow.error, "PC has increased beyond the maximum file size");
  EXPECT_EQ(fast, slow);
}

TEST_F(StatementRecordsTest, AStoreFilledAnewKeepsNoRecords) {
  // Two definitions whose loops stand at the same positions: the second
  // adds 7 where the first added 1.
  std::filesystem::create_directory(drive.host("DEF"));
  const auto def = [](const char* step) {
    Tokens t;
    t.s("#(1)~0").end().s("#(2)~0").end().kw(kw::WHILE).s("#(1)<40").end();
    t.s("#(2)~#(2)+").s(step).end();
    t.s("#(1)~#(1)+1").end().kw(kw::ENDWHILE);
    DEFHeaderT h;
    h.Flags = kFlagNoGame;
    return MakeDef(h, t);
  };
  drive.write("DEF/ONE.DEF", def("1"));
  drive.write("DEF/TWO.DEF", def("7"));
  CurrentProg = "";
  const auto first = RunOnce(true, [] { LoadProgram("DEF\\ONE.DEF", "One"); });
  EXPECT_EQ(first.nums[2], 40);
  const auto second = RunOnce(true, [] { LoadProgram("DEF\\TWO.DEF", "Two"); });
  EXPECT_EQ(second.nums[2], 280);
  EXPECT_EQ(second.error, "");
}

}  // namespace
}  // namespace vxtest
