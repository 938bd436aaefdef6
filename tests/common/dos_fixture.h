// A temporary host directory installed as drive C: (and optionally more
// drives) for tests of the routines that work through the DOS layer.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/temp_drive.h"

class DosDrives : public ::testing::Test {
 protected:
  void SetUp() override { Install({{'C', HostDir("c"), platform::dos::DriveKind::HD, ""}}); }

  // Installs `drives`, the current directory being the root of the first.
  static void Install(const std::vector<platform::dos::Drive>& drives) {
    vxtest::MapDrives(drives, drives.front().hostRoot);
  }
  // A host directory for another drive.
  std::string HostDir(const std::string& name) { return drive_.MkDir(name); }

 public:
  // File helpers over the DOS layer.
  static void Put(const std::string& dosPath, const std::string& content) {
    ASSERT_EQ(platform::dos::WriteFile(dosPath, content.data(), content.size()), 0) << dosPath;
  }
  static std::string Get(const std::string& dosPath) {
    std::vector<Byte> data;
    if (platform::dos::ReadFile(dosPath, data) != 0) return "<missing>";
    return std::string(data.begin(), data.end());
  }
  static void Dir(const std::string& dosPath) {
    ASSERT_EQ(platform::dos::MkDir(dosPath), 0) << dosPath;
  }
  // The names a search finds, in the order the DOS layer lists them.
  static std::vector<std::string> List(const std::string& pattern, Byte attr = 0x3F) {
    return vxtest::DosList(pattern, attr);
  }

 protected:
  vxtest::TempDrive drive_{"vx_common"};
  std::filesystem::path root_ = drive_.root();
};
