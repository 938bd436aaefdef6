// A temporary host directory installed as drive C: (and optionally more
// drives) for tests of the routines that work through the DOS layer.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"

class DosDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("vx_common_" + std::to_string(::getpid()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "c");
    Install({{'C', (root_ / "c").string(), platform::dos::DriveKind::HD, ""}});
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Installs `drives`, the current directory being the root of the first.
  void Install(const std::vector<platform::dos::Drive>& drives) {
    std::string error;
    ASSERT_TRUE(platform::dos::SetDrives(drives, drives.front().hostRoot, error)) << error;
  }
  // A host directory for another drive.
  std::string HostDir(const std::string& name) {
    std::filesystem::create_directories(root_ / name);
    return (root_ / name).string();
  }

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
    std::vector<std::string> names;
    platform::dos::SearchRec rec;
    for (int r = platform::dos::FindFirst(pattern, attr, rec); r == 0;
         r = platform::dos::FindNext(rec))
      names.push_back(rec.Name.str());
    return names;
  }

 protected:
  std::filesystem::path root_;
};
