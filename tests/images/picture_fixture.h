// Shared test scaffolding for the picture units: a temporary directory
// mapped as drive C: and made current, a fresh headless kit, and small
// helpers for host files, PPM pictures and outside converters.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/types.h"
#include "platform/dos.h"
#include "platform/kit.h"
#include "support/temp_drive.h"

namespace pictest {

namespace fs = std::filesystem;
namespace kit = platform::kit;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.MapAsC();
    if (HasFatalFailure()) return;
    kit::ResetForTests(kit::Backend::Headless);
    ASSERT_EQ(kit::InitGraphics(0), 0);
  }
  void TearDown() override { kit::StopGraphics(); }

  std::string Host(const std::string& name) const { return (dir_ / name).string(); }
  void PutFile(const std::string& name, const std::vector<Byte>& data) const {
    drive_.Write(name, data);
  }
  std::vector<Byte> GetFile(const std::string& name) const { return drive_.ReadBytes(name); }

  vxtest::TempDrive drive_{"vxpic"};
  fs::path dir_ = drive_.root();
};

// The pixels of a port as one byte each, row by row.
inline std::vector<Byte> PortPixels(const kit::grafPort* p) {
  std::vector<Byte> out;
  for (int y = 0; y < p->height; ++y)
    out.insert(out.end(), p->pixels + y * p->rowBytes, p->pixels + y * p->rowBytes + p->width);
  return out;
}

inline void FillPort(kit::grafPort* p, Byte v) {
  for (int y = 0; y < p->height; ++y)
    std::fill(p->pixels + y * p->rowBytes, p->pixels + y * p->rowBytes + p->width, v);
}

inline Byte Pixel(const kit::grafPort* p, int x, int y) {
  return p->pixels[y * p->rowBytes + x];
}

// A binary PPM (P6, maxval 255).
struct Ppm {
  int width = 0, height = 0;
  std::vector<Byte> rgb;
};

inline std::vector<Byte> PpmBytes(const Ppm& p) {
  std::string head = "P6\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n255\n";
  std::vector<Byte> out(head.begin(), head.end());
  out.insert(out.end(), p.rgb.begin(), p.rgb.end());
  return out;
}

inline bool ParsePpm(const std::vector<Byte>& data, Ppm& out) {
  std::size_t pos = 0;
  auto token = [&]() {
    std::string t;
    while (pos < data.size()) {
      const char c = static_cast<char>(data[pos]);
      if (c == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        if (!t.empty()) break;
        ++pos;
      } else {
        t += c;
        ++pos;
      }
    }
    return t;
  };
  if (token() != "P6") return false;
  out.width = std::atoi(token().c_str());
  out.height = std::atoi(token().c_str());
  if (token() != "255") return false;
  ++pos;  // the single white space after maxval
  const std::size_t n = std::size_t(out.width) * out.height * 3;
  if (out.width <= 0 || out.height <= 0 || data.size() < pos + n) return false;
  out.rgb.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
  return true;
}

// The first of the candidates that runs ("" when none does).
inline std::string FindTool(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const std::string probe = std::string("command -v ") + n + " >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return n;
  }
  return "";
}

// ImageMagick's convert itself (some machines put a stand-in on PATH).
inline std::string FindConvert() {
  for (const char* n : {"/usr/bin/convert-im6.q16", "/usr/bin/convert-im6", "/usr/bin/convert"}) {
    if (fs::exists(n)) return n;
  }
  return FindTool({"magick"});
}

inline bool Run(const std::string& cmd) {
  return std::system((cmd + " 2>/dev/null").c_str()) == 0;
}

}  // namespace pictest
