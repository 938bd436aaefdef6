// From DOS paths to host directories: listings with DOS names, matching a
// component without regard to case, and the walk that never leaves a drive.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "platform/dos_internal.h"

namespace platform::dos::detail {

namespace {

bool ModeReadOnly(const struct stat& st) {
  if (st.st_uid == geteuid()) return (st.st_mode & S_IWUSR) == 0;
  if (st.st_gid == getegid()) return (st.st_mode & S_IWGRP) == 0;
  return (st.st_mode & S_IWOTH) == 0;
}

}  // namespace

bool RealPath(const std::string& path, std::string& out) {
  char buf[PATH_MAX];
  if (!realpath(path.c_str(), buf)) return false;
  out = buf;
  return true;
}

bool Inside(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool ListDirectory(const DriveState& drive, const std::string& hostDir, std::vector<HostEntry>& out,
                   std::vector<std::string>* hiddenHosts) {
  out.clear();
  DIR* d = opendir(hostDir.c_str());
  if (!d) return false;
  std::vector<std::string> names;
  while (const dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names.push_back(n);
  }
  closedir(d);
  // Aliases count over every host entry, shown or not, as DOSBox counts them.
  const std::vector<std::string> dosNames = ShortNames(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string full = JoinHost(hostDir, names[i]);
    struct stat st;
    bool visible = lstat(full.c_str(), &st) == 0;
    if (visible && S_ISLNK(st.st_mode)) {
      std::string real;
      visible =
          RealPath(full, real) && Inside(drive.realRoot, real) && stat(full.c_str(), &st) == 0;
    }
    // Only files and directories: a pipe or device would hang or mislead.
    if (visible) visible = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    if (!visible) {
      if (hiddenHosts) hiddenHosts->push_back(names[i]);
      continue;
    }
    HostEntry h;
    h.host = names[i];
    h.dos = dosNames[i];
    h.isDir = S_ISDIR(st.st_mode);
    h.readOnly = !h.isDir && ModeReadOnly(st);
    h.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(st.st_size);
    if (h.isDir) h.size = 0;
    h.mtime = st.st_mtime;
    out.push_back(std::move(h));
  }
  return true;
}

const HostEntry* Match(const std::vector<HostEntry>& entries, std::string_view component) {
  for (const HostEntry& e : entries)
    if (e.host == component) return &e;
  std::string_view c = component;
  while (!c.empty() && c.back() == '.') c.remove_suffix(1);  // "NAME." is "NAME"
  if (c.empty()) return nullptr;
  for (const HostEntry& e : entries)
    if (EqualNoCase(e.dos, c)) return &e;
  for (const HostEntry& e : entries)
    if (EqualNoCase(e.host, c)) return &e;
  std::string form;
  if (DosForm(c, false, form))
    for (const HostEntry& e : entries)
      if (e.dos == form) return &e;
  return nullptr;
}

Byte AttrOf(const DriveState& drive, const HostEntry& e) {
  if (e.isDir) return kDirectory;
  Byte a = kArchive;
  if (e.readOnly || drive.drive.kind == DriveKind::CD) a |= kReadOnly;
  return a;
}

Longint PackTime(std::time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return (1 << 5 | 1) << 16;
  int year = tm.tm_year + 1900;
  if (year < 1980) return (1 << 5 | 1) << 16;  // 1980-01-01, DOS's first day
  if (year > 2107) {
    year = 2107;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
  }
  const std::uint32_t date =
      static_cast<std::uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | std::min(tm.tm_sec, 59) / 2);
  return static_cast<Longint>(date << 16 | time);
}

bool HostDirOf(const DriveState& drive, const std::vector<std::string>& dosDirs,
               std::string& hostDir) {
  hostDir = drive.drive.hostRoot;
  std::vector<HostEntry> entries;
  for (const std::string& part : dosDirs) {
    if (!ListDirectory(drive, hostDir, entries)) return false;
    const HostEntry* e = Match(entries, part);
    if (!e || !e->isDir) return false;
    hostDir = JoinHost(hostDir, e->host);
  }
  return true;
}

int ResolveDir(std::string_view path, Resolved& r, bool lenient) {
  r = Resolved{};
  char letter = CurrentLetter();
  if (path.size() >= 2 && path[1] == ':') {
    letter = Upper(path.substr(0, 1))[0];
    path.remove_prefix(2);
  }
  r.drive = State(letter);
  if (!r.drive) return kPathNotFound;
  if (path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos)
    return kPathNotFound;

  std::vector<std::string> parts;
  const bool absolute = !path.empty() && (path[0] == '\\' || path[0] == '/');
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty() || end == path.size()) parts.emplace_back(part);
    start = end + 1;
  }
  // parts now ends with the last component, "" when the path ends in a
  // separator (or is empty).
  r.dosDirs = absolute ? std::vector<std::string>{} : r.drive->cwd;
  std::vector<std::string> hostStack{r.drive->drive.hostRoot};
  if (!absolute) {
    std::string dir = r.drive->drive.hostRoot;
    std::vector<HostEntry> entries;
    for (const std::string& part : r.dosDirs) {
      const HostEntry* e = nullptr;
      if (ListDirectory(*r.drive, dir, entries)) e = Match(entries, part);
      if (!e || !e->isDir) return kPathNotFound;
      dir = JoinHost(dir, e->host);
      hostStack.push_back(dir);
    }
  }

  std::vector<HostEntry> entries;
  auto walk = [&](const std::string& part) -> int {
    if (part == ".") return kOk;
    if (part == "..") {  // never above the root
      if (!r.dosDirs.empty()) {
        r.dosDirs.pop_back();
        hostStack.pop_back();
        r.dirMissing = hostStack.back().empty();
      }
      return kOk;
    }
    if (HasWildcards(part)) return kPathNotFound;
    const HostEntry* e = nullptr;
    if (!r.dirMissing && ListDirectory(*r.drive, hostStack.back(), entries))
      e = Match(entries, part);
    if (e && e->isDir) {
      r.dosDirs.push_back(e->dos);
      hostStack.push_back(JoinHost(hostStack.back(), e->host));
      return kOk;
    }
    std::string form;
    if (!lenient || e || !DosForm(part, false, form)) return kPathNotFound;
    r.dirMissing = true;
    r.dosDirs.push_back(form);
    hostStack.push_back(std::string());
    return kOk;
  };
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty()) return kPathNotFound;
    if (const int err = walk(parts[i])) return err;
  }
  const std::string& last = parts.back();
  if (last == "." || last == "..") {
    if (const int err = walk(last)) return err;
    r.dotLast = true;
  } else {
    r.name = last;
  }
  r.hostDir = hostStack.back();
  return kOk;
}

}  // namespace platform::dos::detail
