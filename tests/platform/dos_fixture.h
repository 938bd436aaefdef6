// A temporary host directory tree mapped as DOS drives, for the drive
// layer's tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace dostest {

namespace fs = std::filesystem;

class TempTree {
 public:
  TempTree() {
    std::string tmpl = (fs::temp_directory_path() / "vxdos-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    root_ = tmpl;
  }
  ~TempTree() {
    std::error_code ec;
    // Give write permission back so that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

  void file(const std::string& rel, const std::string& content = "") const {
    fs::create_directories(fs::path(path(rel)).parent_path());
    std::ofstream(path(rel), std::ios::binary) << content;
  }
  void dir(const std::string& rel) const { fs::create_directories(path(rel)); }
  std::string read(const std::string& rel) const {
    std::ifstream in(path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& rel) const { return fs::exists(fs::symlink_status(path(rel))); }

 private:
  std::string root_;
};

// Maps `drives` and makes `cwd` (a host directory) the current one.
inline void Map(const std::vector<platform::dos::Drive>& drives, const std::string& cwd) {
  std::string error;
  ASSERT_TRUE(platform::dos::SetDrives(drives, cwd, error)) << error;
}

inline platform::dos::Drive Hd(char letter, const std::string& root,
                               const std::string& label = "") {
  return platform::dos::Drive{letter, root, platform::dos::DriveKind::HD, label};
}

// Every name a find-first/find-next loop returns.
inline std::vector<std::string> List(const std::string& pattern, Byte attr = 63) {
  std::vector<std::string> names;
  platform::dos::SearchRec rec;
  for (int err = platform::dos::FindFirst(pattern, attr, rec); err == 0;
       err = platform::dos::FindNext(rec))
    names.push_back(rec.Name.str());
  return names;
}

}  // namespace dostest
