// The whole program: ENHANCE of a definition whose argument list never ends
// (in the main body, in a page's exit procedure, in the run's exit
// procedure) reports it as damaged, and the main menu takes the next keys.
#include "engine/engine_fixture.h"
#include "shell_fixture.h"

namespace shell_e2e {
namespace {

using vxtest::Tokens;
namespace tok = vxrun::tok;
namespace cmd = vxrun::cmd;

class OpenListTest : public ShellTest {};

std::string Str(const Tokens& t) {
  return std::string(t.bytes().begin(), t.bytes().end());
}

TEST_F(OpenListTest, ADamagedListIsReportedAndTheMenuComesBack) {
  // WRITELN(5 with a terminator right after the number.
  const Tokens open = Tokens().raw({0x0F, 0x31, 0x28, 0x35, 0x11});
  struct Case {
    const char* name;
    std::string program;
    const char* keys;  // after ENHANCE: closes the error box and leaves
  };
  const std::vector<Case> cases = {
      {"main body", Str(open), "wait 100\nkey ENTER\n"},
      {"script call's arguments",
       Str(Tokens().call(6).s("(5").end().kw(tok::kw::PROC, 6).kw(tok::kw::ENDPROC)),
       "wait 100\nkey ENTER\n"},
      // The list of an ASSIGN inside a field block of page 1.
      {"field block",
       Str(Tokens()
               .kw(tok::kw::PAGE, 1)
               .raw({0})
               .cmd(cmd::FIELD)
               .s("(")
               .lit("F")
               .s(")")
               .end()
               .cmd(cmd::ASSIGN)
               .s("(0,5")
               .end()
               .kw(tok::kw::ENDFIELD)
               .kw(tok::kw::ENDPAGE)),
       "wait 100\nkey ENTER\n"},
      // Page 1 is shown; DONE leaves it and runs the page's exit procedure.
      {"page exit procedure",
       Str(Tokens()
               .kw(tok::kw::PAGE, 1)
               .raw({0})
               .cmd(cmd::PAGEEXIT)
               .raw({tok::ProcRefSeparator})
               .s("5")
               .end()
               .kw(tok::kw::ENDPAGE)
               .kw(tok::kw::PROC, 5)) +
           Str(open) + Str(Tokens().kw(tok::kw::ENDPROC)),
       "wait 300\nkey ALT+D\nwait 100\nkey ENTER\n"},
      {"run's exit procedure",
       Str(Tokens()
               .cmd(cmd::PROGRAMEXIT)
               .raw({tok::ProcRefSeparator})
               .s("5")
               .end()
               .kw(tok::kw::PROC, 5)) +
           Str(open) + Str(Tokens().kw(tok::kw::ENDPROC)),
       "wait 100\nkey ENTER\n"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ran = "RAN" + std::to_string(++round);
    vxrun::DEFHeaderT h;
    h.Flags = 2;
    Write("DEF/OPEN.DEF", DefBytes("Open list", h, MkdirStatement(ran) + c.program));
    // ENTER is ENHANCE; ALT+X ends Vorlix from the menu that came back
    // (exit code 0; a menu that never came back would use the script up).
    const RunResult r = Run(std::string("key ENTER\n") + c.keys + "wait 100\nkey ALT+X\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Exists(ran));
    const std::string log = Read("ERROR.LOG");
    EXPECT_NE(log.find("Exit With Error: Damaged Program: An Argument List Does Not End"),
              std::string::npos)
        << log;
    std::error_code ec;
    fs::remove(P("ERROR.LOG"), ec);
  }
}

}  // namespace
}  // namespace shell_e2e
