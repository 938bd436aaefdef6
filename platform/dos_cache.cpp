// The listing cache: a directory's names and DOS aliases, kept per host
// directory and trusted only while the directory is unchanged. Looking a
// name up in a large directory would otherwise read and alias the whole
// directory on every path walk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "platform/dos_internal.h"
#include "platform/settings.h"

namespace platform::dos::detail {

namespace {

struct CachedNames {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};  // moves with every change, and cannot be set back
  std::shared_ptr<const DirNames> names;
};

// A tree search lists each directory once; the bound keeps such a walk
// from holding every listing it ever made.
constexpr std::size_t kMaxCachedDirs = 2048;

std::unordered_map<std::string, CachedNames>& Cache() {
  static std::unordered_map<std::string, CachedNames> cache;
  return cache;
}

long long g_clockShift = 0;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long Nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// A listing read soon after the directory last changed may miss a change
// made within the same tick of the file system's clock, which would leave
// the modification time as it was. Such a listing is used once and not
// kept. File systems with whole-second times get a wider margin.
bool SafelyOlder(const timespec& mtime, const timespec& readAt) {
  const long long margin = mtime.tv_nsec != 0 ? 50000000LL : 2000000000LL;
  return Nanoseconds(readAt) + g_clockShift - Nanoseconds(mtime) > margin;
}

bool IsDotOrDotDot(const char* n) {
  return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

}  // namespace

bool CachesOn() {
  static const bool on = Setting("VX_NOCACHE") != "1";
  return on;
}

bool ReadNamesAt(int fd, DirNames& out) {
  out = DirNames{};
  // The records readdir would hand out one by one, taken straight from the
  // kernel's buffer: the same entries in the same order.
  alignas(8) char buf[32768];
  while (true) {
    const ssize_t got = getdents64(fd, buf, sizeof buf);
    if (got < 0) return false;
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      unsigned short len = 0;
      unsigned char type = 0;
      std::memcpy(&len, buf + at + offsetof(dirent64, d_reclen), sizeof len);
      std::memcpy(&type, buf + at + offsetof(dirent64, d_type), sizeof type);
      const char* name = buf + at + offsetof(dirent64, d_name);
      at += len;
      if (len == 0) return false;
      if (IsDotOrDotDot(name)) continue;
      out.host.emplace_back(name);
      out.type.push_back(type);
    }
  }
  // Aliases count over every host entry, shown or not, as DOSBox counts them.
  out.dos = ShortNames(out.host);
  return true;
}

namespace {

bool ReadFromHost(const std::string& hostDir, DirNames& out) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ReadNamesAt(fd, out);
  close(fd);
  return ok;
}

}  // namespace

timespec ListingClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool ListingSettled(const timespec& mtime, const timespec& ctime, const timespec& readAt) {
  return SafelyOlder(mtime, readAt) && SafelyOlder(ctime, readAt);
}

std::shared_ptr<const DirNames> ReadNames(const std::string& hostDir) {
  if (!CachesOn()) {
    auto names = std::make_shared<DirNames>();
    if (!ReadFromHost(hostDir, *names)) return nullptr;
    return names;
  }
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Cache().erase(hostDir);
    return nullptr;
  }
  auto& cache = Cache();
  const auto it = cache.find(hostDir);
  if (it != cache.end()) {
    const CachedNames& c = it->second;
    if (c.dev == st.st_dev && c.ino == st.st_ino && SameTime(c.mtime, st.st_mtim) &&
        SameTime(c.ctime, st.st_ctim))
      return c.names;
    cache.erase(it);
  }
  const timespec readAt = ListingClock();
  auto names = std::make_shared<DirNames>();
  if (!ReadFromHost(hostDir, *names)) return nullptr;
  if (ListingSettled(st.st_mtim, st.st_ctim, readAt)) {
    if (cache.size() >= kMaxCachedDirs) cache.clear();
    cache[hostDir] = CachedNames{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, names};
  }
  return names;
}

void ShiftListingClock(long long ns) {
  g_clockShift = ns;
}

void ForgetDirectory(const std::string& hostDir) {
  Cache().erase(hostDir);
}

}  // namespace platform::dos::detail
