// From DOS paths to host directories: listings with DOS names, matching a
// component without regard to case, and the walk that never leaves a drive.
#include <dirent.h>
#include <fcntl.h>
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

bool DirView::Open(const DriveState& drive, const std::string& hostDir) {
  drive_ = &drive;
  dir_ = hostDir;
  fd_ = -1;
  names_ = ReadNames(hostDir);
  if (!names_) return false;
  known_.assign(names_->host.size(), 0);
  entries_.clear();
  return true;
}

void DirView::Adopt(const DriveState& drive, const std::string& hostDir,
                    std::shared_ptr<const DirNames> names, int fd) {
  drive_ = &drive;
  dir_ = hostDir;
  fd_ = fd;
  names_ = std::move(names);
  known_.assign(names_->host.size(), 0);
  entries_.clear();
}

const HostEntry* DirView::Entry(std::size_t i) {
  if (known_[i] == 0) {
    HostEntry h;
    h.host = names_->host[i];
    h.dos = names_->dos[i];
    bool visible = true;
    if (names_->type[i] == DT_DIR) {
      // readdir already says it is a directory, and no link: nothing to ask.
      h.isDir = true;
    } else {
      const std::string full = JoinHost(dir_, h.host);
      // Relative to the open directory when there is one: the kernel then
      // need not walk the whole path again.
      auto status = [&](struct stat& st, bool follow) {
        if (fd_ >= 0)
          return fstatat(fd_, h.host.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
        return (follow ? stat(full.c_str(), &st) : lstat(full.c_str(), &st)) == 0;
      };
      struct stat st;
      visible = status(st, false);
      if (visible && S_ISLNK(st.st_mode)) {
        h.link = true;
        std::string real;
        visible = RealPath(full, real) && Inside(drive_->realRoot, real) && status(st, true);
      }
      // Only files and directories: a pipe or device would hang or mislead.
      if (visible) visible = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
      if (visible) {
        h.isDir = S_ISDIR(st.st_mode);
        h.readOnly = !h.isDir && ModeReadOnly(st);
      }
    }
    if (visible) {
      entries_.push_back(std::move(h));
      known_[i] = static_cast<int>(entries_.size());
    } else {
      known_[i] = -1;
    }
  }
  return known_[i] > 0 ? &entries_[static_cast<std::size_t>(known_[i] - 1)] : nullptr;
}

bool DirView::IsHidden(std::string_view host) {
  for (std::size_t i = 0; i < size(); ++i)
    if (Host(i) == host && !Entry(i)) return true;
  return false;
}

bool ListDirectory(const DriveState& drive, const std::string& hostDir, std::vector<HostEntry>& out,
                   std::vector<std::string>* hiddenHosts) {
  out.clear();
  DirView view;
  if (!view.Open(drive, hostDir)) return false;
  out.reserve(view.size());
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (const HostEntry* e = view.Entry(i))
      out.push_back(*e);
    else if (hiddenHosts)
      hiddenHosts->push_back(view.Host(i));
  }
  return true;
}

namespace {

// The first entry whose names fit and that is seen; `entries(i)` is nullptr
// for an entry that counts as missing.
template <typename Entries, typename Fits>
const HostEntry* FirstFit(Entries& entries, std::size_t count, Fits fits) {
  for (std::size_t i = 0; i < count; ++i)
    if (fits(i))
      if (const HostEntry* e = entries(i)) return e;
  return nullptr;
}

// The four ways a component names an entry, in the order they are tried.
template <typename Entries, typename HostAt, typename DosAt>
const HostEntry* MatchIn(Entries entries, HostAt host, DosAt dos, std::size_t count,
                         std::string_view component) {
  // The DOS name first, as DOSBox looks names up: where host names differ
  // only in case, each DOS name then opens the very file that DOSBox opens
  // under it, and the others stay reachable under their aliases.
  std::string_view c = component;
  while (!c.empty() && c.back() == '.') c.remove_suffix(1);  // "NAME." is "NAME"
  if (!c.empty())
    if (const HostEntry* e =
            FirstFit(entries, count, [&](std::size_t i) { return EqualNoCase(dos(i), c); }))
      return e;
  if (const HostEntry* e =
          FirstFit(entries, count, [&](std::size_t i) { return host(i) == component; }))
    return e;
  if (c.empty()) return nullptr;
  if (const HostEntry* e =
          FirstFit(entries, count, [&](std::size_t i) { return EqualNoCase(host(i), c); }))
    return e;
  std::string form;
  if (DosForm(c, false, form))
    return FirstFit(entries, count, [&](std::size_t i) { return dos(i) == form; });
  return nullptr;
}

}  // namespace

const HostEntry* Match(const std::vector<HostEntry>& entries, std::string_view component) {
  return MatchIn([&](std::size_t i) { return &entries[i]; },
                 [&](std::size_t i) -> const std::string& { return entries[i].host; },
                 [&](std::size_t i) -> const std::string& { return entries[i].dos; },
                 entries.size(), component);
}

const DirNames::Index& DirNames::Lookup() const {
  if (!index_) {
    index_ = std::make_unique<Index>();
    for (std::uint32_t i = 0; i < host.size(); ++i) {
      index_->host[host[i]].push_back(i);
      index_->hostUpper[Upper(host[i])].push_back(i);
      index_->dos[dos[i]].push_back(i);
    }
  }
  return *index_;
}

const HostEntry* Match(DirView& view, std::string_view component) {
  // Small directories are searched in order; large ones through the index,
  // which yields the same first fit: DOS names are in capitals, so a DOS
  // name equal to the component's capitals is one equal without regard to
  // case.
  constexpr std::size_t kIndexFrom = 64;
  if (view.size() >= kIndexFrom) {
    const DirNames::Index& index = view.names().Lookup();
    auto first = [&](const auto& map, const std::string& key) -> const HostEntry* {
      const auto it = map.find(key);
      if (it == map.end()) return nullptr;
      for (const std::uint32_t i : it->second)
        if (const HostEntry* e = view.Entry(i)) return e;
      return nullptr;
    };
    std::string_view c = component;
    while (!c.empty() && c.back() == '.') c.remove_suffix(1);
    const std::string upper = Upper(c);
    if (!c.empty())
      if (const HostEntry* e = first(index.dos, upper)) return e;
    if (const HostEntry* e = first(index.host, std::string(component))) return e;
    if (c.empty()) return nullptr;
    if (const HostEntry* e = first(index.hostUpper, upper)) return e;
    std::string form;
    if (DosForm(c, false, form)) return first(index.dos, form);
    return nullptr;
  }
  return MatchIn([&](std::size_t i) { return view.Entry(i); },
                 [&](std::size_t i) -> const std::string& { return view.Host(i); },
                 [&](std::size_t i) -> const std::string& { return view.Dos(i); }, view.size(),
                 component);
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
  for (const std::string& part : dosDirs) {
    DirView view;
    if (!view.Open(drive, hostDir)) return false;
    const HostEntry* e = Match(view, part);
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
    for (const std::string& part : r.dosDirs) {
      const HostEntry* e = nullptr;
      DirView view;
      if (view.Open(*r.drive, dir)) e = Match(view, part);
      if (!e || !e->isDir) return kPathNotFound;
      dir = JoinHost(dir, e->host);
      hostStack.push_back(dir);
    }
  }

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
    DirView view;
    if (!r.dirMissing && view.Open(*r.drive, hostStack.back())) e = Match(view, part);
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
