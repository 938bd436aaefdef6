// Tree walks: a directory held open while the walk goes below it, its
// subdirectories opened from it, its listing read once and read again only
// when the directory changed. A search of a tree then costs about what the
// host's own tree walk costs, instead of resolving every path from the root
// and checking each directory on it for every question.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos_internal.h"

namespace platform::dos {

namespace {

// Directories the walks hold open, and the names in the listings of idle
// ones: a walk keeps a directory it will come back to only while both stay
// within bounds, so that a wide tree can neither use up the process's open
// files nor hold every listing it read.
long g_openDirs = 0;
std::size_t g_idleNames = 0;
constexpr std::size_t kIdleNamesBound = 1 << 16;
long g_openDirsBoundSet = 0;
std::size_t g_idleNamesBoundSet = 0;
// Every listing read gets a number of its own: a subdirectory opened by a
// name matched in a listing stays valid while that listing is the current.
unsigned long long g_listings = 0;

long OpenDirsBound() {
  if (g_openDirsBoundSet > 0) return g_openDirsBoundSet;
  static const long bound = [] {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 128L;
    rlim_t n = lim.rlim_cur;
    if (n == RLIM_INFINITY || n > (1 << 20)) n = 1 << 20;
    return static_cast<long>(n / 2);
  }();
  return bound;
}

std::size_t IdleNamesBound() {
  return g_idleNamesBoundSet > 0 ? g_idleNamesBoundSet : kIdleNamesBound;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A name that the path calls take as one entry of a directory: not a
// drive, a further directory, the directory itself or its parent.
bool OneEntry(std::string_view name) {
  return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos &&
         name != "." && name != "..";
}

// The part of `path` after `dir` when it names an entry of `dir` directly.
bool EntryOf(std::string_view dir, std::string_view path, std::string_view& rest) {
  if (path.size() < dir.size() || path.compare(0, dir.size(), dir) != 0) return false;
  rest = path.substr(dir.size());
  return OneEntry(rest);
}

}  // namespace

namespace detail {

void SetWalkBounds(long openDirs, std::size_t idleNames) {
  g_openDirsBoundSet = openDirs;
  g_idleNamesBoundSet = idleNames;
}

}  // namespace detail

struct WalkDir::Held {
  const detail::DriveState* drive = nullptr;
  std::string host;      // the host directory
  std::string hostName;  // its name in the parent's directory ("" for a walk's start)
  bool link = false;     // reached through a link (inside the drive)
  bool atRoot = false;
  int fd = -1;  // -1 while idle and closed
  // The listing read when the directory's identity and times were these.
  std::shared_ptr<const detail::DirNames> names;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  bool settled = false;            // the times lay safely before that read
  bool read = false;               // `fd` was read before: read it again from its start
  int searchable = -1;             // whether its entries' status can be read; -1 not asked yet
  unsigned long long listing = 0;  // the number of the listing in `names`
  unsigned long long parentListing = 0;  // the parent's listing this entry was found in
  bool idle = false;
  std::size_t idleNames = 0;  // names counted in g_idleNames
  detail::DirView view;       // over `names`, with the entry facts of the current question

  explicit Held(int dirFd) { SetFd(dirFd); }
  ~Held() {
    DropNames();
    SetFd(-1);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  void SetFd(int dirFd) {
    if (fd >= 0) {
      close(fd);
      --g_openDirs;
    }
    fd = dirFd;
    read = false;
    if (fd >= 0) ++g_openDirs;
  }
  void DropNames() {
    g_idleNames -= idleNames;
    idleNames = 0;
    names.reset();
    view = detail::DirView();
  }
};

WalkDir::WalkDir() = default;
WalkDir::~WalkDir() = default;
WalkDir::WalkDir(WalkDir&&) noexcept = default;
WalkDir& WalkDir::operator=(WalkDir&&) noexcept = default;

void WalkDir::Open(std::string_view dosDir) {
  Close();
  path_ = std::string(dosDir);
  if (!detail::CachesOn() || path_.empty() || (path_.back() != '\\' && path_.back() != '/')) return;
  detail::Resolved r;
  if (detail::ResolveDir(path_, r) != kOk || !r.name.empty()) return;
  const int fd = open(r.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  held_ = std::make_unique<Held>(fd);
  held_->drive = r.drive;
  held_->host = r.hostDir;
  held_->atRoot = r.dosDirs.empty();
}

namespace {

// Opens the entry `name` of the directory open as `dirFd`. A plain
// directory must still be one: a link put in its place since the listing
// was read is not followed (it could lead off the drive).
int OpenEntry(int dirFd, const std::string& name, bool link) {
  return openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
}

}  // namespace

void WalkDir::Open(WalkDir& parent, std::string_view name) {
  std::string path = parent.path_ + std::string(name) + "\\";
  // Names the path calls would split, refuse or take as wildcards are left
  // to them.
  if (!parent.held_ || name.empty() || detail::HasWildcards(name) || !OneEntry(name) ||
      !parent.Fresh()) {
    Close();
    path_ = std::move(path);
    return;
  }
  if (held_ && held_->idle && path_ == path && held_->parentListing == parent.held_->listing) {
    // The parent's listing is the one that named this entry: it still is
    // this entry. Its own listing is checked when it is next asked.
    Held& h = *held_;
    h.idle = false;
    g_idleNames -= h.idleNames;
    h.idleNames = 0;
    if (h.fd < 0) {
      const int fd = OpenEntry(parent.held_->fd, h.hostName, h.link);
      if (fd < 0) {
        Close();
        return;
      }
      h.SetFd(fd);
    }
    return;
  }
  Close();
  path_ = std::move(path);
  const detail::HostEntry* e = detail::Match(parent.held_->view, name);
  if (!e || !e->isDir) return;
  const int fd = OpenEntry(parent.held_->fd, e->host, e->link);
  if (fd < 0) return;
  held_ = std::make_unique<Held>(fd);
  held_->drive = parent.held_->drive;
  held_->host = detail::JoinHost(parent.held_->host, e->host);
  held_->hostName = e->host;
  held_->link = e->link;
  held_->parentListing = parent.held_->listing;
}

void WalkDir::Idle() {
  if (!held_ || held_->idle) return;
  Held& h = *held_;
  h.idle = true;
  // Beyond the bound of open directories, it is closed; its listing, kept
  // within the bound of names, still serves when the directory opened
  // again is the same and unchanged.
  if (g_openDirs > OpenDirsBound()) {
    if (h.hostName.empty()) {
      Close();
      return;
    }
    h.SetFd(-1);
  }
  const std::size_t count = h.names ? h.names->host.size() : 0;
  if (h.names && g_idleNames + count <= IdleNamesBound()) {
    h.idleNames = count;
    g_idleNames += count;
  } else {
    h.DropNames();
  }
}

void WalkDir::Close() {
  held_.reset();
}

// Each question starts from the listing as the directory now shows it, with
// no entry facts from an earlier question (what an entry is may change
// without changing the directory). The listing read before serves while
// the directory is the same one with the same times, read safely after
// its last change: the rule of the listing cache.
bool WalkDir::Fresh() {
  Held& h = *held_;
  struct stat st;
  if (fstat(h.fd, &st) != 0) return false;
  if (!h.names || !h.settled || st.st_dev != h.dev || st.st_ino != h.ino ||
      !SameTime(st.st_mtim, h.mtime) || !SameTime(st.st_ctim, h.ctime)) {
    h.DropNames();
    auto names = std::make_shared<detail::DirNames>();
    const timespec readAt = detail::ListingClock();
    const bool again = h.read;
    h.read = true;
    if ((again && lseek(h.fd, 0, SEEK_SET) != 0) || !detail::ReadNamesAt(h.fd, *names))
      return false;
    h.names = std::move(names);
    h.dev = st.st_dev;
    h.ino = st.st_ino;
    h.mtime = st.st_mtim;
    h.ctime = st.st_ctim;
    h.settled = detail::ListingSettled(st.st_mtim, st.st_ctim, readAt);
    h.listing = ++g_listings;
    h.searchable = -1;
  }
  h.view.Adopt(*h.drive, h.host, h.names, h.fd);
  return true;
}

// The path calls read the status of every entry they return and leave out
// those they cannot read; where the directory denies that (read but no
// search permission), they are left to answer.
bool WalkDir::Searchable() {
  Held& h = *held_;
  if (h.view.size() == 0) return true;
  if (h.searchable < 0) h.searchable = faccessat(h.fd, ".", X_OK, AT_EACCESS) == 0;
  return h.searchable == 1;
}

bool WalkDir::Exists(std::string_view path) {
  std::string_view rest;
  if (held_ && EntryOf(path_, path, rest) && Fresh() && Searchable()) {
    SearchRec rec;
    return detail::SearchIn(*held_->drive, held_->atRoot, held_->host, std::string(rest), kAnyFile,
                            rec, &held_->view, true) == kOk;
  }
  SearchRec rec;
  return FindFirst(path, kAnyFile, rec) == kOk;
}

void WalkDir::Subdirs(std::string_view pattern, std::vector<Str12>& out) {
  out.clear();
  std::string_view rest;
  if (held_ && EntryOf(path_, pattern, rest) && rest == "*.*" && Fresh() && Searchable()) {
    // What the search would return for directories: "." and ".." below the
    // root, then the directories ascending by name (a mask of *.* with the
    // directory bit leaves none out). readdir's entry type answers for
    // plain files and directories, as it does for the path calls'
    // directories.
    detail::DirView& view = held_->view;
    if (!held_->atRoot) {
      out.emplace_back(".");
      out.emplace_back("..");
    }
    std::vector<std::size_t> dirs;
    for (std::size_t i = 0; i < view.size(); ++i) {
      if (view.names().type[i] == DT_REG) continue;
      if (const detail::HostEntry* e = view.Entry(i); e && e->isDir) dirs.push_back(i);
    }
    std::stable_sort(dirs.begin(), dirs.end(),
                     [&](std::size_t a, std::size_t b) { return view.Dos(a) < view.Dos(b); });
    for (const std::size_t i : dirs) out.emplace_back(view.Dos(i));
    return;
  }
  SearchRec rec;
  for (int rc = FindFirst(pattern, kDirectory, rec); rc == kOk; rc = FindNext(rec))
    if (rec.Attr & kDirectory) out.push_back(rec.Name);
}

}  // namespace platform::dos
