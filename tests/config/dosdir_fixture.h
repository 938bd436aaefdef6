// A fresh temporary directory mapped as drive C: and made the current DOS
// directory, for tests that read or write the program's own files.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos.h"
#include "support/temp_drive.h"

class DosDirTest : public ::testing::Test {
 protected:
  void SetUp() override { drive_.MapAsC(); }

  std::string ReadDosFile(const char* name) {
    std::vector<Byte> data;
    if (platform::dos::ReadFile(name, data) != platform::dos::kOk) return "<missing>";
    return std::string(data.begin(), data.end());
  }

  vxtest::TempDrive drive_{"vx_config"};
  std::filesystem::path dir_ = drive_.root();
};
