// Runs single built-in commands as a token program holds them, for the
// tests of the command library.
#pragma once

#include <string>
#include <string_view>

#include "engine/vxrun.h"
#include "engine_fixture.h"

namespace vxtest {

class CommandTest : public EngineTest {
 protected:
  // Runs the command statement 15, n, args, 17 (args holds the list with
  // its parentheses, as the compiler writes it).
  void Command(int n, std::string_view args) { Run(Tokens().cmd(n).s(args).end()); }
  std::string Text(int n, std::string_view args) {
    Command(n, args);
    return vxrun::RStr.str();
  }
  Longint Num(int n, std::string_view args) {
    Command(n, args);
    return vxrun::RNum;
  }
  // Loads just an argument list (and what follows it) for calling a handler
  // directly; PC stands on its first byte.
  void LoadArgs(std::string_view bytes) {
    Load(Tokens().s(bytes));
    vxrun::Pfirst = true;
  }
  // A literal holding `text` (no quote characters in it).
  static std::string Lit(std::string_view text) { return "\"" + std::string(text) + "\""; }
};

}  // namespace vxtest
