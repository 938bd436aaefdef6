// A fresh temporary directory mapped as drive C: and made the current DOS
// directory, for tests that read or write the program's own files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"

class DosDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vx_config_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    platform::dos::Drive c;
    c.letter = 'C';
    c.hostRoot = dir_.string();
    std::string error;
    ASSERT_TRUE(platform::dos::SetDrives({c}, dir_.string(), error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string ReadDosFile(const char* name) {
    std::vector<Byte> data;
    if (platform::dos::ReadFile(name, data) != platform::dos::kOk) return "<missing>";
    return std::string(data.begin(), data.end());
  }

  std::filesystem::path dir_;
};
