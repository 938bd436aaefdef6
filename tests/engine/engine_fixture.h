// A token-program builder and a fixture that runs programs on the engine's
// stores without the rest of the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/errorlog.h"
#include "engine/errorbox.h"
#include "engine/vxrun.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "support/temp_drive.h"

namespace vxtest {

// Builds a token program byte by byte; characters stand for themselves.
class Tokens {
 public:
  Tokens& raw(std::initializer_list<int> bytes) {
    for (int b : bytes) b_.push_back(static_cast<Byte>(b));
    return *this;
  }
  Tokens& s(std::string_view text) {
    b_.insert(b_.end(), text.begin(), text.end());
    return *this;
  }
  Tokens& kw(Byte k) { return raw({vxrun::tok::Keyword, k}); }
  Tokens& kw(Byte k, int label) { return kw(k).s(std::to_string(label)); }
  Tokens& lit(std::string_view text) { return raw({'"'}).s(text).raw({'"'}); }
  Tokens& end() { return raw({vxrun::tok::Terminator}); }
  Tokens& cmd(int n) { return raw({vxrun::tok::Command}).s(std::to_string(n)); }
  Tokens& call(int label) { return raw({vxrun::tok::Identifier}).s(std::to_string(label)); }
  // Position the next byte will have once loaded at position 1.
  Word here() const { return static_cast<Word>(b_.size() + 1); }
  const std::vector<Byte>& bytes() const { return b_; }

 private:
  std::vector<Byte> b_;
};

// A definition file: title, header, and the program (store position 1 on)
// with an end-of-program byte, scrambled by position.
inline std::string MakeDef(const vxrun::DEFHeaderT& h, const Tokens& program,
                           std::size_t padTo = 0) {
  std::string file(vxrun::kProgramOffset, '\0');
  file.replace(0, 9, "Test Game");
  Byte header[vxrun::kHeaderSize];
  vxrun::EncodeDefHeader(h, header);
  file.replace(vxrun::kHeaderOffset, vxrun::kHeaderSize, reinterpret_cast<const char*>(header),
               vxrun::kHeaderSize);
  std::vector<Byte> store(1, 0);
  store.insert(store.end(), program.bytes().begin(), program.bytes().end());
  store.push_back(vxrun::tok::EndOfProgram);
  if (store.size() < padTo) store.resize(padTo, 0);
  for (std::size_t j = 0; j < store.size(); ++j)
    file.push_back(static_cast<char>(store[j] ^ (j & 255)));
  return file;
}

// Puts a program at position 1 with an end-of-program byte after it,
// indexes it and sets PC to 1, as loading does.
inline void LoadTokens(const Tokens& t) {
  std::vector<Byte> image = t.bytes();
  image.push_back(vxrun::tok::EndOfProgram);
  vxrun::Store.Load(image, 1);
  vxrun::ScanProgram();
  vxrun::QuitDef = vxrun::UserQuit = false;
}
// The straight-line phase of a run of that program.
inline void RunTokens(const Tokens& t) {
  LoadTokens(t);
  vxrun::Pfirst = true;
  while (!vxrun::QuitDef) vxrun::DoIt(vxrun::GetByte());
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vxconst::CloseErrorLog();  // a writer left open by an earlier test
    platform::kit::ResetForTests(platform::kit::Backend::Headless);  // no quit pending
    vxrun::AllocateStores();
    messages.clear();
    Recorder() = &messages;
    vxrun::ShowMessageLines = &Record;
    vxrun::ErrorString = "";
    vxrun::QuitDef = vxrun::UserQuit = false;
    vxrun::Pfirst = true;
    vxrun::RStr = "";
    vxrun::RNum = 0;
    vxrun::ProgramExit = vxrun::PageExit = 0;
    vxrun::Local = &locals;
    locals = vxrun::LocalVarsType{};
  }
  void TearDown() override {
    vxrun::ShowMessageLines = nullptr;
    vxrun::Local = nullptr;
  }

  // Puts the program at position 1 with an end-of-program byte after it,
  // indexes it and sets PC to 1, as loading does.
  void Load(const Tokens& t) { LoadTokens(t); }
  // The straight-line phase of a run.
  void Run(const Tokens& t) {
    Load(t);
    while (!vxrun::QuitDef) vxrun::DoIt(vxrun::GetByte());
  }
  // Value of a numeric expression, assigned to global number 0 by a program.
  Longint Eval(std::string_view expr) {
    vxrun::SetNum(0, -999);
    Run(Tokens().s("#(0)~").s(expr).end());
    return vxrun::GetNum(0);
  }
  // Text of the error reported last ("" when none).
  std::string LastError() const { return vxrun::ErrorString.str(); }

  static std::vector<std::vector<std::string>>*& Recorder() {
    static std::vector<std::vector<std::string>>* r = nullptr;
    return r;
  }
  static void Record(const std::vector<String>& lines) {
    std::vector<std::string> v;
    for (const String& l : lines) v.push_back(l.str());
    Recorder()->push_back(v);
  }

  std::vector<std::vector<std::string>> messages;  // boxes shown, line by line
  vxrun::LocalVarsType locals;
};

// A temporary host directory mapped as drive C:, which is also the DOS
// current directory.
class DriveC {
 public:
  DriveC() { drive_.MapAsC(); }
  // The error log may be open on a file of the drive.
  ~DriveC() { vxconst::CloseErrorLog(); }
  DriveC(const DriveC&) = delete;
  DriveC& operator=(const DriveC&) = delete;

  std::string host(std::string_view name) const { return root_ + "/" + std::string(name); }
  std::string read(std::string_view name) const { return drive_.Read(name); }
  void write(std::string_view name, const std::string& data) const {
    std::ofstream f(host(name), std::ios::binary);
    f << data;
  }

 private:
  vxtest::TempDrive drive_{"vxengine"};
  std::string root_ = drive_.root().string();
};

}  // namespace vxtest
