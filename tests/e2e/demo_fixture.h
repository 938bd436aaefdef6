// The demo drive that run.sh prepares, made afresh in a temporary folder by
// scripts/make-demo.sh from the programs of this build, and runs of the
// launcher vx on it with event scripts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kit_test_util.h"
#include "platform/palette.h"
#include "support/programs.h"
#include "support/temp_drive.h"

namespace demo_e2e {

namespace fs = std::filesystem;

using vxtest::HostHas;
using vxtest::Quote;
using vxtest::ReadFile;
using vxtest::RunResult;
using vxtest::WriteFile;

// Runs a shell command line; its output goes to files in `dir`.
inline RunResult Shell(const std::string& cmd, const fs::path& dir) {
  return vxtest::RunShell(cmd, dir);
}

// A screenshot's palette index among the start-up palette's 0..31, or -1.
inline int ShotColor(const fs::path& png, int x, int y) {
  int w = 0, h = 0;
  std::vector<Byte> rgb;
  if (!kittest::ReadPng(png.string(), w, h, rgb)) return -2;
  if (w != 640 || h != 480) return -2;
  const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
  for (int i = 0; i < 32; ++i) {
    const auto& c = platform::palette::kStartupPalette[i];
    if (p[0] == c.r >> 8 && p[1] == c.g >> 8 && p[2] == c.b >> 8) return i;
  }
  return -1;
}

// The text after "Label: " on its line of a game's report, or "" when the
// report has no such line.
inline std::string ReportValue(const std::string& report, const std::string& label) {
  const std::string key = label + ": ";
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
    at = end + 1;
  }
  return "";
}

class DemoDriveTest : public ::testing::Test {
 protected:
  vxtest::TempDrive temp_{"vx_demo"};
  fs::path tmp = temp_.root();  // the test's own folder
  fs::path drive;               // drive C:
  fs::path vx;                  // C:\VORLIX

  void SetUp() override {
    drive = tmp / "drive";
    vx = drive / "VORLIX";
    const RunResult r = Shell(Quote(VX_SOURCE_DIR "/scripts/make-demo.sh") + " " +
                                  Quote(VX_BINARY_DIR) + " " + Quote(drive.string()) + " --reset",
                              tmp);
    ASSERT_EQ(r.code, 0) << r.err;
    // Not the first start: no logo.
    WriteFile(vx / "FIRST.TMP", std::string(255, '\0'));
  }
  fs::path C(const std::string& rel) const { return drive / rel; }

  // Event scripts, one a start of Vorlix, written to the test's folder.
  std::string Scripts(const std::vector<std::string>& scripts) const {
    std::string list;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      const fs::path p = tmp / ("events" + std::to_string(i + 1) + ".txt");
      WriteFile(p, scripts[i]);
      if (i) list += ";";
      list += p.string();
    }
    return list;
  }

  // The launcher of this build in C:\VORLIX, headless unless `env` says
  // otherwise; `prefix` goes in front of the command (for example
  // xvfb-run).
  RunResult Vx(const std::vector<std::string>& scripts,
               const std::string& env = "VX_VIDEO=headless", const std::string& prefix = "") const {
    const std::string cmd = "cd " + Quote(vx.string()) + " && " + prefix + " env " + env +
                            " VX_DRIVES=" + Quote("C=" + drive.string()) +
                            " VX_EVENTS=" + Quote(Scripts(scripts)) + " " +
                            Quote(VX_BINARY_DIR "/vx");
    return Shell(cmd, tmp);
  }
};

}  // namespace demo_e2e
