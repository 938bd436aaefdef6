// Graphics mode on the headless backend over a temporary drive C: that
// holds a font of our own making, with helpers to read pixels and to feed
// event scripts.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/vxquery.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/font_format.h"
#include "platform/kit.h"
#include "support/temp_drive.h"
#include "toolkit/vxbutton.h"

namespace toolkit_test {

namespace kit = platform::kit;

// A complete font file: every glyph but the space has a pattern of its own.
inline std::vector<Byte> MakeFont() {
  namespace ff = platform::fontfile;
  std::vector<Byte> f(ff::kFileSize, 0);
  std::copy(ff::kMagic, ff::kMagic + 4, f.begin());
  f[4] = ff::kGlyphWidth;
  f[5] = ff::kGlyphHeight;
  f[6] = ff::kAscent;
  PutLE16(&f[8], ff::kGlyphCount);
  Byte* glyphs = &f[ff::kHeaderSize];
  for (int c = 0; c < ff::kGlyphCount; ++c) {
    if (c == ' ') continue;
    for (int row = 2; row < 13; ++row) {
      glyphs[c * ff::kGlyphHeight + row] = static_cast<Byte>((c * 37 + row * 11) | 0x81);
    }
  }
  PutLE16(&f[10], ff::FontChecksum(glyphs, ff::kGlyphCount * ff::kGlyphHeight));
  return f;
}

class DosDir {
 public:
  // A fresh temporary drive C:, the current directory.
  void Open() {
    drive_.emplace("vx_toolkit");
    drive_->MapAsC();
  }
  void Close() { drive_.reset(); }
  bool Exists(const char* name) const { return std::filesystem::exists(path() / name); }
  void Write(const char* name, const std::vector<Byte>& data) {
    ASSERT_EQ(platform::dos::WriteFile(name, data.data(), data.size()), platform::dos::kOk);
  }
  const std::filesystem::path& path() const { return drive_->root(); }

 private:
  std::optional<vxtest::TempDrive> drive_;
};

// Graphics mode on the headless backend, from a clean kit, query and colour
// state, as the program starts it; the font must be on the current drive.
// ASSERT-style: the caller checks HasFatalFailure() when it must.
inline void StartHeadlessGraphics() {
  kit::ResetForTests(kit::Backend::Headless);
  vxquery::ResetQuery();
  config::ResetColData();
  String error;
  ASSERT_TRUE(vxbutton::StartG(0, error)) << error.str();
  vxbutton::InitGrayScale();
  vxbutton::InitDialog();
}

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Open();
    dir_.Write("MAINFONT.DAT", MakeFont());
    StartHeadlessGraphics();
    started_ = !HasFatalFailure();
  }
  void TearDown() override {
    if (started_) vxbutton::StopG();
    vxbutton::LastEvent = {};
    config::ResetColData();
    dir_.Close();
  }

  static Byte Pixel(int x, int y) { return Pixel(vxbutton::ScreenP, x, y); }
  static Byte Pixel(const kit::grafPort* p, int x, int y) { return p->pixels[y * p->rowBytes + x]; }
  static std::vector<Byte> Screen() {
    const kit::grafPort* p = vxbutton::ScreenP;
    return std::vector<Byte>(p->pixels, p->pixels + p->rowBytes * p->height);
  }
  static void Fill(Byte colour) {
    kit::PenColor(colour);
    kit::PaintRect({0, 0, 639, 479});
  }
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(kit::LoadEventScript(text, dir_.path().string(), error)) << error;
  }
  // Every pixel of the rectangle has the colour.
  static ::testing::AssertionResult AreaIs(int x1, int y1, int x2, int y2, Byte colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (Pixel(x, y) != colour) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                               << int(Pixel(x, y)) << ", not " << int(colour);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  DosDir dir_;
  bool started_ = false;
};

}  // namespace toolkit_test
