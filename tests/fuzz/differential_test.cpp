// Generated token programs, and the same programs with bytes changed, run in
// every cache mode: what the decoded forms do must be what reading the bytes
// does, to the error position and the virtual time.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/vxrun.h"
#include "fuzz/differential.h"

namespace {

using vxrun::tok::Command;
using vxrun::tok::Identifier;
using vxrun::tok::Keyword;
using vxrun::tok::Terminator;
namespace kw = vxrun::tok::kw;
namespace cmd = vxrun::cmd;

// Programs shaped as the compiler writes them, with now and then a shape it
// never writes: loops over a few globals and locals, texts, calls of two
// procedures and a function, commands with lists, jumps.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  std::vector<Byte> Program() {
    out_.clear();
    const int statements = Pick(3, 14);
    for (int i = 0; i < statements; ++i) Statement(0);
    Raw({Keyword, kw::MARK});
    S("7");
    Statement(0);
    // Procedures 1 and 2 and function 3 follow the main body.
    Raw({Keyword, kw::PROC});
    S("1");
    Statement(1);
    Raw({Keyword, kw::ENDPROC});
    Raw({Keyword, kw::PROC});
    S("2");
    Statement(1);
    if (Chance(2)) {
      Raw({Keyword, kw::RETURN});
      S("(");
      Text();
      S(")");
      End();
    }
    Raw({Keyword, kw::ENDPROC});
    Raw({Keyword, kw::FUNC});
    S("3");
    Statement(1);
    Raw({Keyword, kw::RETURN});
    S("(");
    Num(1);
    S(")");
    End();
    Raw({Keyword, kw::ENDPROC});
    return out_;
  }

  // Changes 1 to 3 bytes of a program.
  void Mutate(std::vector<Byte>& p) {
    if (p.empty()) return;
    const int n = Pick(1, 3);
    static const Byte kInteresting[] = {Terminator, Keyword, Command, Identifier, '(', ')', ',',
                                        '"',        '~',     '0',     27,         '#', '$', 0};
    for (int i = 0; i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(Pick(0, static_cast<int>(p.size()) - 1));
      p[at] = Chance(2) ? kInteresting[Pick(0, sizeof kInteresting - 1)]
                        : static_cast<Byte>(Pick(0, 255));
    }
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }
  void Raw(std::initializer_list<int> b) {
    for (int x : b) out_.push_back(static_cast<Byte>(x));
  }
  void S(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
  void End() { Raw({Terminator}); }

  void Num(int depth) {
    switch (depth > 3 ? 0 : Pick(0, 8)) {
      case 0:
      case 1: {
        static const char* kEdges[] = {"0", "1", "7", "2147483647", "4294967296", "31", "50"};
        S(Chance(3) ? kEdges[Pick(0, 6)] : std::to_string(Pick(0, 300)));
        break;
      }
      case 2:
        S(Chance(2) ? "#(" : "@(");
        S(std::to_string(Pick(0, 12)));
        S(")");
        break;
      case 3: {
        static const char kOps[] = "=n><gl+-|oq*/%&azx^";
        Num(depth + 1);
        out_.push_back(static_cast<Byte>(kOps[Pick(0, sizeof kOps - 2)]));
        Num(depth + 1);
        break;
      }
      case 4:
        S(Chance(2) ? "-(" : "!(");
        Num(depth + 1);
        S(")");
        break;
      case 5:
        S("(");
        Num(depth + 1);
        S(")");
        break;
      case 6:
        Raw({Command});
        S(Chance(2) ? std::to_string(cmd::ABS) : std::to_string(cmd::LENGTH));
        S("(");
        if (out_.size() > 1 && Chance(2)) {
          Num(depth + 1);
        } else {
          Text();
        }
        S(")");
        break;
      case 7:
        Raw({Identifier});
        S("3(");
        Num(depth + 1);
        S(")");
        break;
      default:
        Raw({Command});
        S(std::to_string(cmd::BITGET));
        S("(");
        Num(depth + 1);
        S(",");
        S(std::to_string(Pick(0, 40)));
        S(")");
        break;
    }
  }

  void Text() {
    const int terms = Pick(1, 3);
    for (int i = 0; i < terms; ++i) {
      if (i > 0) S("+");
      switch (Pick(0, 4)) {
        case 0:
        case 1:
          S("\"");
          for (int k = Pick(0, 6); k > 0; --k) out_.push_back(static_cast<Byte>('a' + Pick(0, 25)));
          S("\"");
          break;
        case 2:
          S("$(");
          S(std::to_string(Pick(0, 8)));
          S(")");
          break;
        case 3:
          S("`(");
          S(std::to_string(Pick(0, 17)));
          S(")");
          break;
        default:
          Raw({Command});
          S(std::to_string(cmd::STR));
          Raw({0});
          S("(");
          Num(2);
          S(")");
          break;
      }
    }
  }

  void Statement(int depth) {
    switch (depth > 2 ? Pick(0, 3) : Pick(0, 11)) {
      case 0:
        S(Chance(2) ? "#(" : "@(");
        S(std::to_string(Pick(0, 12)));
        S(")~");
        Num(0);
        End();
        break;
      case 1:
        S(Chance(2) ? "$(" : "`(");
        S(std::to_string(Pick(0, 8)));
        S(")~");
        Text();
        End();
        break;
      case 2:
        // A counted WHILE over a global, so that most loops end.
        S("#(20)~0");
        End();
        Raw({Keyword, kw::WHILE});
        S("#(20)<" + std::to_string(Pick(0, 40)));
        End();
        S("#(20)~#(20)+1");
        End();
        Statement(depth + 1);
        Raw({Keyword, kw::ENDWHILE});
        break;
      case 3:
        Raw({Command});
        S(std::to_string(cmd::ASSIGN));
        S("(#(" + std::to_string(Pick(0, 12)) + ")");
        for (int k = Pick(1, 4); k > 0; --k) {
          S(",");
          Num(1);
        }
        S(")");
        End();
        break;
      case 4:
        Raw({Keyword, kw::IF});
        Num(1);
        if (Chance(2)) {
          Raw({Keyword, kw::THEN});
          Statement(depth + 1);
        } else {
          End();
          Statement(depth + 1);
          Raw({Keyword, kw::ENDIF});
        }
        break;
      case 5:
        Raw({Keyword, kw::REPEAT});
        S("#(21)~#(21)+1");
        End();
        Statement(depth + 1);
        Raw({Keyword, kw::UNTIL});
        S("#(21)>" + std::to_string(Pick(0, 30)));
        End();
        break;
      case 6:
        Raw({Identifier});
        S(Chance(2) ? "1(" : "2(");
        Num(1);
        S(",");
        Text();
        S(")");
        End();
        break;
      case 7:
        Raw({Command});
        S(std::to_string(cmd::WRITELN));
        S("(");
        Text();
        S(")");
        End();
        break;
      case 8:
        if (Chance(4)) {
          Raw({Keyword, kw::GOTO});
          S("7");
        }
        break;
      case 9:
        Raw({Command});
        S(std::to_string(cmd::STRINGSIZE));
        S(Chance(2) ? "(20)" : "(-2147483648)");
        End();
        break;
      case 10:
        Raw({Command});
        S(std::to_string(cmd::OPEN));
        S("(\"SAVE1.DAT\")");
        End();
        S("#(" + std::to_string(Pick(0, 12)) + ")~");
        Raw({Command});
        S(std::to_string(cmd::READNUM));
        S("(" + std::to_string(Pick(0, 60)) + "," + std::to_string(Pick(0, 4)) + ")");
        End();
        break;
      default:
        Raw({Command});
        S(std::to_string(cmd::WRITENUM));
        S("(" + std::to_string(Pick(0, 60)) + ",0,");
        Num(1);
        S(")");
        End();
        break;
    }
  }

  std::mt19937 rng_;
  std::vector<Byte> out_;
};

std::vector<Byte> Bytes(const std::string& s) {
  return std::vector<Byte>(s.begin(), s.end());
}

TEST(Differential, GeneratedAndChangedProgramsAgreeInEveryCacheMode) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    Generator g(seed);
    std::vector<Byte> p = g.Program();
    std::string why;
    ASSERT_TRUE(vxfuzz::SameInEveryCacheMode(p, why)) << why;
    g.Mutate(p);
    ASSERT_TRUE(vxfuzz::SameInEveryCacheMode(p, why)) << "changed: " << why;
  }
}

TEST(Differential, FixedCasesAgreeInEveryCacheMode) {
  const std::string open =
      "\x0F"
      "55(\"SAVE1.DAT\")\x11";
  const std::vector<std::string> cases = {
      // An argument list left open after a number.
      "\x0F\x31\x28\x35\x11",
      // A literal after a failed read, for a global and a local string.
      open +
          "$(0)~\"OLD\"\x11$(0*\x0F"
          "56(100,0))~\"NEW\"\x11",
      open +
          "`(0)~\"OLD\"\x11`(0*\x0F"
          "48(1,40))~\"NEW\"\x11",
      // A later command in the expression after a failed read.
      open +
          "#(0)~\x0F"
          "56(100,0)q\x0F"
          "105(\"N\")\x11",
      // 51 REPEATs overflow the stack.
      [] {
        std::string r;
        for (int i = 0; i < 51; ++i) r += "\x0C\x2B";
        return r;
      }(),
      // READSTR under a slot size below 1, and a write far past the end.
      open +
          "\x0F"
          "33(-2147483648)\x11$(0)~\x0F"
          "66" +
          std::string(1, '\0') + "(0,5)\x11",
      open +
          "\x0F"
          "57(2147483000,0,1)\x11",
      // A loop that only the end of the input stops.
      "\x0C\x22"
      "1\x11#(1)~#(1)+1\x11\x0C\x23",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c);
    std::string why;
    EXPECT_TRUE(vxfuzz::SameInEveryCacheMode(Bytes(c), why)) << why;
  }
}

}  // namespace
