// The whole program: ENHANCE starts a definition that never ends, Ctrl+Break
// stops it with an error report, and the main menu takes the next keys.
#include "engine/engine_fixture.h"
#include "shell_fixture.h"

namespace shell_e2e {
namespace {

using vxtest::Tokens;
namespace tok = vxrun::tok;

class MenuBreakTest : public ShellTest {};

TEST_F(MenuBreakTest, BreakStopsARunawayDefinitionAndTheMenuGoesOn) {
  // MKDIR("RAN"); WHILE 1: #(1) := #(1) + 1; ENDWHILE.
  const Tokens loop = Tokens()
                          .kw(tok::kw::WHILE)
                          .s("1")
                          .end()
                          .s("#(1)~#(1)+1")
                          .end()
                          .kw(tok::kw::ENDWHILE);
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

}  // namespace
}  // namespace shell_e2e
