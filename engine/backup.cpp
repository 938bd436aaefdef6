#include "engine/backup.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/settings.h"

namespace vxrun {

namespace dos = platform::dos;

namespace {

constexpr const char* kBackupDir = "BACKUP";

std::set<std::string>& CopiedThisRun() {
  static std::set<std::string> s;
  return s;
}

bool Enabled() {
  return platform::Setting("VX_BACKUP") != "0";
}

std::string Upper(std::string_view s) {
  return vxconst::UpperCase(s).str();
}

// Plain files only: directories and the volume label have no contents.
bool IsPlainFile(std::string_view path) {
  Byte attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk && !(attr & (dos::kDirectory | dos::kVolumeId));
}

// The numbers of the copies in a backup folder, ascending.
std::vector<unsigned> Copies(const std::string& folder) {
  std::vector<unsigned> n;
  dos::SearchRec rec;
  for (int r = dos::FindFirst(folder + "\\*.BAK", dos::kArchive | dos::kReadOnly, rec);
       r == dos::kOk; r = dos::FindNext(rec)) {
    unsigned v = 0;
    if (std::sscanf(rec.Name.str().c_str(), "%8u.BAK", &v) == 1) n.push_back(v);
  }
  std::sort(n.begin(), n.end());
  return n;
}

std::string CopyName(const std::string& folder, unsigned n) {
  char name[24];
  std::snprintf(name, sizeof name, "%08u.BAK", n % 100000000u);
  return folder + "\\" + name;
}

void AppendIndex(const std::string& line) {
  const std::string index = std::string(kBackupDir) + "\\INDEX.TXT";
  std::vector<Byte> data;
  dos::ReadFile(index, data);
  data.insert(data.end(), line.begin(), line.end());
  dos::WriteFile(index, data.data(), data.size());
}

}  // namespace

std::string BackupFolderFor(std::string_view fullDosPath) {
  // FNV-1a over the path in capitals: eight hexadecimal digits make a
  // valid DOS directory name.
  std::uint32_t h = 2166136261u;
  for (char c : Upper(fullDosPath)) {
    h ^= static_cast<Byte>(c);
    h *= 16777619u;
  }
  char name[24];
  std::snprintf(name, sizeof name, "%08X", h);
  return std::string(kBackupDir) + "\\" + name;
}

bool BackupBeforeChange(std::string_view dosPath) {
  if (!Enabled()) return true;
  std::string full;
  if (!dos::FullPath(dosPath, full) || !IsPlainFile(full)) return true;
  const std::string key = Upper(full);
  if (CopiedThisRun().count(key)) return true;
  // Vorlix's own copies are never copied again.
  std::string backupRoot;
  if (dos::FullPath(kBackupDir, backupRoot) && key.rfind(Upper(backupRoot) + "\\", 0) == 0)
    return true;

  const std::string folder = BackupFolderFor(full);
  dos::MkDir(kBackupDir);
  dos::MkDir(folder);
  std::vector<unsigned> have = Copies(folder);
  const unsigned next = have.empty() ? 1 : have.back() + 1;
  const std::string target = CopyName(folder, next);
  if (vxconst::CopyFile(full, target) != 0) return false;
  CopiedThisRun().insert(key);
  have.push_back(next);
  while (have.size() > static_cast<std::size_t>(kBackupsKept)) {
    dos::Delete(CopyName(folder, have.front()));
    have.erase(have.begin());
  }
  const auto t = platform::clock::Now();
  char when[48];
  std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  AppendIndex(std::string(when) + "  " + full + "  " + target + "\r\n");
  return true;
}

void BackupMatching(std::string_view mask) {
  if (!Enabled()) return;
  std::string dir, name;
  vxconst::SplitFileName(mask, dir, name);
  dos::SearchRec rec;
  std::vector<std::string> found;
  for (int r = dos::FindFirst(mask, dos::kAnyFile, rec); r == dos::kOk; r = dos::FindNext(rec)) {
    if (!(rec.Attr & (dos::kDirectory | dos::kVolumeId))) found.push_back(dir + rec.Name.str());
  }
  for (const auto& f : found) BackupBeforeChange(f);
}

void BackupTree(std::string_view dirPath) {
  if (!Enabled()) return;
  std::string dir(dirPath);
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  if (dir.empty()) return;
  BackupMatching(dir + "\\*.*");
  dos::SearchRec rec;
  std::vector<std::string> subs;
  for (int r = dos::FindFirst(dir + "\\*.*", dos::kDirectory, rec); r == dos::kOk;
       r = dos::FindNext(rec)) {
    if ((rec.Attr & dos::kDirectory) && rec.Name.at(1) != '.')
      subs.push_back(dir + "\\" + rec.Name.str());
  }
  // A DOS path holds at most 255 characters: deeper trees are not walked.
  for (const auto& s : subs)
    if (s.size() < 255) BackupTree(s);
}

void ResetBackups() {
  CopiedThisRun().clear();
}

}  // namespace vxrun
