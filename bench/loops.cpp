/*
 * Builds small token programs byte by byte and runs them on the engine. The two loop builders
 * chain calls on one Tokens buffer and share the helpers for the loop's head and end; they leave
 * out the end-of-program token, which RunTokens appends to its own copy. RunTokens then prepares
 * the engine's global state, and results stay in the engine's stores for the caller to read.
 */
#include "loops.h"

#include <cstdio>

#include "engine/vxrun.h"
#include "platform/dos.h"

namespace vxbench {

namespace {

class Tokens {
 public:
  Tokens& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) b_.push_back(static_cast<Byte>(b));
    return *this;
  }
  Tokens& s(const std::string& text) {
    b_.insert(b_.end(), text.begin(), text.end());
    return *this;
  }
  Tokens& end() { return raw({vxrun::tok::Terminator}); }
  std::vector<Byte> done() { return b_; }

 private:
  std::vector<Byte> b_;
};

// 12 34 #1 < n 17: the loop's head; 12 35 its end.
Tokens& While(Tokens& t, long n) {
  return t.raw({vxrun::tok::Keyword, vxrun::tok::kw::WHILE}).s("#1<" + std::to_string(n)).end();
}
Tokens& EndWhile(Tokens& t) {
  return t.raw({vxrun::tok::Keyword, vxrun::tok::kw::ENDWHILE});
}

}  // namespace

std::vector<Byte> CountLoop(long n) {
  Tokens t;
  // Resets the counter inside the program itself, so repeated runs of the same bytes start equal.
  t.s("#1~0").end();
  While(t, n).s("#1~#1+1").end();
  return EndWhile(t).done();
}

std::vector<Byte> TextLoop(long n) {
  Tokens t;
  t.s("#1~0").end();
  While(t, n)
      .s("$1~")
      .raw({vxrun::tok::Command})
      .s("26")
      .raw({0})
      .s("(\"vorlix\")+\"bench\"")
      .end();
  t.s("#1~#1+1").end();
  return EndWhile(t).done();
}

void RunTokens(const std::vector<Byte>& program) {
  vxrun::AllocateStores();
  // Static because the engine's global Local still points here after the function returns.
  static vxrun::LocalVarsType locals;
  vxrun::Local = &locals;
  std::vector<Byte> image = program;
  image.push_back(vxrun::tok::EndOfProgram);
  vxrun::Store.Load(image, 1);
  vxrun::ScanProgram();
  // Clears what an earlier run in the same process may have left set.
  vxrun::QuitDef = vxrun::UserQuit = false;
  vxrun::Pfirst = true;
  vxrun::RunStraightLine();
}

bool MapDrive(const std::string& root, const std::string& cwd) {
  std::string error;
  if (platform::dos::SetDrives({{'C', root, platform::dos::DriveKind::HD, ""}}, cwd, error))
    return true;
  std::fprintf(stderr, "vxbench: %s\n", error.c_str());
  return false;
}

}  // namespace vxbench
