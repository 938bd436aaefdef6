// The whole program: ENHANCE starts a definition that never ends, Ctrl+Break
// stops it with an error report, and the main menu takes the next keys.
#include "engine/engine_fixture.h"
#include "shell_fixture.h"
#include "tools/vxdef/compiler.h"

namespace shell_e2e {
namespace {

using vxtest::Tokens;
namespace tok = vxrun::tok;

class MenuBreakTest : public ShellTest {};

TEST_F(MenuBreakTest, BreakStopsARunawayDefinitionAndTheMenuGoesOn) {
  // MKDIR("RAN"); WHILE 1: #(1) := #(1) + 1; ENDWHILE.
  const Tokens loop =
      Tokens().kw(tok::kw::WHILE).s("1").end().s("#(1)~#(1)+1").end().kw(tok::kw::ENDWHILE);
  const std::string body(loop.bytes().begin(), loop.bytes().end());
  vxrun::DEFHeaderT h;
  h.Flags = 2;
  Write("DEF/LOOP.DEF", DefBytes("Endless", h, MkdirStatement("RAN") + body));
  // ENTER (on its release) is ENHANCE; the second ENTER closes the error
  // box; ALT+X then ends Vorlix from the menu (exit code 0, where a menu
  // that never came back would use the script up: 3).
  const RunResult r = Run("key ENTER\nwait 100\nkey BREAK\nkey ENTER\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(Exists("RAN"));
  const std::string log = Read("ERROR.LOG");
  EXPECT_NE(log.find("Exit With Error: Script Stopped By The User"), std::string::npos) << log;
}

TEST_F(MenuBreakTest, BreakWhileAPageWaitsEndsThePageAndTheRun) {
  Write("SAVE.DAT", std::string("\x34\x12\x00\x00", 4));
  const std::string src =
      "TITLE \"Paged\"\nFLAGS UTILITY\n"
      "PAGE 1\n  FIELD \"Gold\"\n    NAME \"SAVE.DAT\", 0, T_WORD\n    RANGE 0, 9999\n"
      "  ENDFIELD\nENDPAGE\n";
  const vxdef::Compiled c =
      vxdef::Compile("p.vxs", src, [](const std::string&, std::string&) { return false; });
  ASSERT_FALSE(c.diag.HasErrors()) << c.diag.Format();
  const std::vector<Byte> bytes = vxdef::DefFileBytes(c);
  Write("DEF/PAGED.DEF", std::string(bytes.begin(), bytes.end()));
  const RunResult r = Run("key ENTER\nwait 500\nkey BREAK\nkey ENTER\nkey ALT+X\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string log = Read("ERROR.LOG");
  EXPECT_NE(log.find("Exit With Error: Script Stopped By The User"), std::string::npos) << log;
  // The page's value went back as it was read: the file is whole.
  EXPECT_EQ(Read("SAVE.DAT"), std::string("\x34\x12\x00\x00", 4));
}

}  // namespace
}  // namespace shell_e2e
