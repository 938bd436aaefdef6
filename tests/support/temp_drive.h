// The one temporary folder the tests build their drives in: a fresh host
// folder for each test (unique even when both passes of the suite run the
// same test at once), removed with everything in it at the end, and the
// helpers every fixture needs to fill it, read it back and map it as DOS
// drives. The unit fixtures (dos_fixture.h, toolkit_fixture.h, ...) are
// built on it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/types.h"
#include "platform/dos.h"

namespace vxtest {

class TempDrive {
 public:
  // `tag` starts the folder's name, to tell whose it is when one is left.
  explicit TempDrive(std::string_view tag = "vx") {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
    if (!::mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed for " << tmpl;
    root_ = tmpl;
  }
  ~TempDrive() {
    std::error_code ec;
    // Give write permission back so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink())
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The host path of `rel` (a path below the folder, '/' between names).
  std::filesystem::path Host(std::string_view rel) const {
    return rel.empty() ? root_ : root_ / std::filesystem::path(rel).relative_path();
  }

  // Host-side files, bypassing the DOS layer; parent folders are made.
  void Write(std::string_view rel, std::string_view bytes) const {
    std::filesystem::create_directories(Host(rel).parent_path());
    std::ofstream(Host(rel), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(std::string_view rel, const std::vector<Byte>& bytes) const {
    Write(rel, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  std::string Read(std::string_view rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<Byte> ReadBytes(std::string_view rel) const {
    const std::string s = Read(rel);
    return std::vector<Byte>(s.begin(), s.end());
  }
  bool Exists(std::string_view rel) const {
    return std::filesystem::exists(std::filesystem::symlink_status(Host(rel)));
  }
  // Makes the folder `rel` (and those above it); its host path.
  std::string MkDir(std::string_view rel) const {
    std::filesystem::create_directories(Host(rel));
    return Host(rel).string();
  }

  // Maps the folder `rel` as drive C: (a hard disk) and makes its root
  // the current DOS directory. ASSERT-style: check HasFatalFailure().
  void MapAsC(std::string_view rel = "") const {
    std::string error;
    const std::string host = MkDir(rel);
    platform::dos::Drive c{'C', host, platform::dos::DriveKind::HD, ""};
    ASSERT_TRUE(platform::dos::SetDrives({c}, host, error)) << error;
  }

 private:
  std::filesystem::path root_;
};

// Maps `drives` and makes `cwd` (a host folder) the current DOS directory.
inline void MapDrives(const std::vector<platform::dos::Drive>& drives, const std::string& cwd) {
  std::string error;
  ASSERT_TRUE(platform::dos::SetDrives(drives, cwd, error)) << error;
}

// Every name a find-first/find-next loop returns, in the DOS layer's order.
inline std::vector<std::string> DosList(const std::string& pattern, Byte attr = 0x3F) {
  std::vector<std::string> names;
  platform::dos::SearchRec rec;
  for (int r = platform::dos::FindFirst(pattern, attr, rec); r == 0;
       r = platform::dos::FindNext(rec))
    names.push_back(rec.Name.str());
  return names;
}

}  // namespace vxtest
