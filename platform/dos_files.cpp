// File handles and the file and directory calls, with DOS error codes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/dos_internal.h"

namespace platform::dos {

namespace {

struct OpenFile {
  int fd = -1;  // -1: the NUL device, which takes every write and reads nothing
  OpenMode mode = OpenMode::Read;
};

// DOS numbers handles from 5 up (0 to 4 are the standard devices).
constexpr int kFirstHandle = 5;
constexpr int kMaxHandles = 250;
std::map<int, OpenFile> g_files;

int FromErrno(int e, int otherwise) {
  switch (e) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
      return kAccessDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kDiskFull;
    case ENOMEM:
      return kInsufficientMemory;
    default:
      return otherwise;
  }
}

int NewHandle(int fd, OpenMode mode, int& handle) {
  for (int h = kFirstHandle; h < kFirstHandle + kMaxHandles; ++h)
    if (!g_files.count(h)) {
      g_files[h] = OpenFile{fd, mode};
      handle = h;
      return kOk;
    }
  if (fd >= 0) ::close(fd);
  return kTooManyOpenFiles;
}

OpenFile* Handle(int handle) {
  auto it = g_files.find(handle);
  return it == g_files.end() ? nullptr : &it->second;
}

bool ReadOnlyDrive(const detail::Resolved& r) {
  return r.drive->drive.kind == DriveKind::CD;
}

// The walk to an existing entry named by the whole path.
struct Target {
  detail::Resolved r;
  detail::DirView view;
  const detail::HostEntry* entry = nullptr;
};

// kOk with `entry` set, or with entry null when only the last name is
// missing (the error it would be is kFileNotFound).
int Locate(std::string_view path, Target& t) {
  if (const int err = detail::ResolveDir(path, t.r)) return err;
  if (!t.view.Open(*t.r.drive, t.r.hostDir)) return kPathNotFound;
  if (!t.r.name.empty() && !detail::HasWildcards(t.r.name))
    t.entry = detail::Match(t.view, t.r.name);
  return kOk;
}

// The host path for a name that does not exist yet: its DOS form in capitals.
int NewHostPath(Target& t, std::string& host, int invalid) {
  std::string form;
  if (!detail::DosForm(t.r.name, false, form)) return invalid;
  // A link leading outside: never follow or replace it.
  if (t.view.IsHidden(form)) return kAccessDenied;
  host = detail::JoinHost(t.r.hostDir, form);
  return kOk;
}

}  // namespace

int Open(std::string_view path, OpenMode mode, int& handle) {
  handle = -1;
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (detail::IsNullDevice(t.r.name)) return NewHandle(-1, mode, handle);
  if (!t.entry) return kFileNotFound;
  if (t.entry->isDir) return kAccessDenied;
  if (mode != OpenMode::Read && (t.entry->readOnly || ReadOnlyDrive(t.r))) return kAccessDenied;
  const int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  const int fd = ::open(detail::JoinHost(t.r.hostDir, t.entry->host).c_str(), flags | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno, kAccessDenied);
  return NewHandle(fd, mode, handle);
}

int Create(std::string_view path, int& handle) {
  handle = -1;
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (detail::IsNullDevice(t.r.name)) return NewHandle(-1, OpenMode::ReadWrite, handle);
  if (ReadOnlyDrive(t.r)) return kAccessDenied;
  int fd;
  if (t.entry) {
    if (t.entry->isDir || t.entry->readOnly) return kAccessDenied;
    fd = ::open(detail::JoinHost(t.r.hostDir, t.entry->host).c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
  } else {
    std::string host;
    if (const int err = NewHostPath(t, host, kPathNotFound)) return err;
    fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    detail::ForgetDirectory(t.r.hostDir);
  }
  if (fd < 0) return FromErrno(errno, kAccessDenied);
  return NewHandle(fd, OpenMode::ReadWrite, handle);
}

int Read(int handle, void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFile* f = Handle(handle);
  if (!f) return kInvalidHandle;
  if (f->mode == OpenMode::Write) return kAccessDenied;
  if (f->fd < 0) return kOk;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = ::read(f->fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno(errno, kAccessDenied);
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return kOk;
}

int Write(int handle, const void* buffer, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  OpenFile* f = Handle(handle);
  if (!f) return kInvalidHandle;
  if (f->mode == OpenMode::Read) return kAccessDenied;
  if (f->fd < 0) {
    done = count;
    return kOk;
  }
  const auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t n = ::write(f->fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? FromErrno(errno, kDiskFull) : kDiskFull;
    done += static_cast<std::uint32_t>(n);
  }
  return kOk;
}

int Seek(int handle, std::int64_t offset, SeekFrom from, std::uint32_t& position) {
  position = 0;
  OpenFile* f = Handle(handle);
  if (!f) return kInvalidHandle;
  if (f->fd < 0) return kOk;
  const off_t here = ::lseek(f->fd, 0, SEEK_CUR);
  struct stat st;
  if (here < 0 || fstat(f->fd, &st) != 0) return kAccessDenied;
  const std::int64_t base = from == SeekFrom::Begin     ? 0
                            : from == SeekFrom::Current ? here
                                                        : st.st_size;
  const std::int64_t target = base + offset;
  if (target < 0 || target > 0xFFFFFFFFLL) return kInvalidFunction;
  if (::lseek(f->fd, static_cast<off_t>(target), SEEK_SET) < 0) return kAccessDenied;
  position = static_cast<std::uint32_t>(target);
  return kOk;
}

int FileSize(int handle, std::uint32_t& size) {
  size = 0;
  OpenFile* f = Handle(handle);
  if (!f) return kInvalidHandle;
  if (f->fd < 0) return kOk;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return kAccessDenied;
  size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(st.st_size);
  return kOk;
}

int Truncate(int handle) {
  OpenFile* f = Handle(handle);
  if (!f) return kInvalidHandle;
  if (f->mode == OpenMode::Read) return kAccessDenied;
  if (f->fd < 0) return kOk;
  const off_t here = ::lseek(f->fd, 0, SEEK_CUR);
  if (here < 0 || ::ftruncate(f->fd, here) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int Close(int handle) {
  auto it = g_files.find(handle);
  if (it == g_files.end()) return kInvalidHandle;
  const int rc = it->second.fd < 0 ? 0 : ::close(it->second.fd);
  g_files.erase(it);
  return rc == 0 ? kOk : kAccessDenied;
}

int ReadFile(std::string_view path, std::vector<Byte>& data) {
  data.clear();
  int h;
  if (const int err = Open(path, OpenMode::Read, h)) return err;
  std::uint32_t size = 0, done = 0;
  int err = FileSize(h, size);
  if (!err) {
    data.resize(size);
    err = Read(h, data.data(), size, done);
    data.resize(done);
  }
  const int closeErr = Close(h);
  return err ? err : closeErr;
}

int WriteFile(std::string_view path, const void* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return kInvalidFunction;
  int h;
  if (const int err = Create(path, h)) return err;
  std::uint32_t done = 0;
  const int err = Write(h, data, static_cast<std::uint32_t>(size), done);
  const int closeErr = Close(h);
  return err ? err : closeErr;
}

int ReplaceFile(std::string_view path, const void* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return kInvalidFunction;
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (detail::IsNullDevice(t.r.name)) return kOk;
  if (ReadOnlyDrive(t.r)) return kAccessDenied;
  std::string host;
  if (t.entry) {
    if (t.entry->isDir || t.entry->readOnly) return kAccessDenied;
    host = detail::JoinHost(t.r.hostDir, t.entry->host);
  } else if (const int err = NewHostPath(t, host, kPathNotFound)) {
    return err;
  }
  // The new contents go to a file of their own beside the old one, reach
  // the disk, and only then take the old one's name: an interruption at any
  // point leaves either the old file or the new one, never a broken one.
  const std::string temp = host + ".vx-new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  detail::ForgetDirectory(t.r.hostDir);
  if (fd < 0) return FromErrno(errno, kAccessDenied);
  const auto* p = static_cast<const char*>(data);
  std::size_t left = size;
  int err = kOk;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? FromErrno(errno, kDiskFull) : kDiskFull;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = FromErrno(errno, kDiskFull);
  if (::close(fd) != 0 && !err) err = kDiskFull;
  if (!err && ::rename(temp.c_str(), host.c_str()) != 0) err = FromErrno(errno, kAccessDenied);
  detail::ForgetDirectory(t.r.hostDir);
  if (err) {
    ::unlink(temp.c_str());
    return err;
  }
  const int dirfd = ::open(t.r.hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return kOk;
}

int Delete(std::string_view path) {
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (!t.entry) return kFileNotFound;
  if (t.entry->isDir || t.entry->readOnly || ReadOnlyDrive(t.r)) return kAccessDenied;
  detail::ForgetDirectory(t.r.hostDir);
  if (::unlink(detail::JoinHost(t.r.hostDir, t.entry->host).c_str()) != 0)
    return FromErrno(errno, kAccessDenied);
  return kOk;
}

int Rename(std::string_view from, std::string_view to) {
  Target a, b;
  if (const int err = Locate(from, a)) return err;
  if (!a.entry) return kFileNotFound;
  if (const int err = Locate(to, b)) return err;
  if (a.r.drive != b.r.drive) return kNotSameDevice;
  if (ReadOnlyDrive(a.r)) return kAccessDenied;
  if (b.entry) return kFileExists;
  if (b.r.name.empty()) return kAccessDenied;
  std::string host;
  if (const int err = NewHostPath(b, host, kAccessDenied)) return err;
  const std::string old = detail::JoinHost(a.r.hostDir, a.entry->host);
  if (a.entry->isDir && detail::IsSomeCurrentDir(old)) return kAccessDenied;
  detail::ForgetDirectory(a.r.hostDir);
  detail::ForgetDirectory(b.r.hostDir);
  // Never replace what appeared meanwhile.
  if (::renameat2(AT_FDCWD, old.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS)
      return errno == EEXIST ? kFileExists : FromErrno(errno, kAccessDenied);
    if (::access(host.c_str(), F_OK) == 0) return kFileExists;
    if (::rename(old.c_str(), host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  }
  return kOk;
}

int MkDir(std::string_view path) {
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (t.entry || t.r.name.empty() || ReadOnlyDrive(t.r)) return kAccessDenied;
  std::string host;
  if (const int err = NewHostPath(t, host, kPathNotFound)) return err;
  detail::ForgetDirectory(t.r.hostDir);
  if (::mkdir(host.c_str(), 0777) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int RmDir(std::string_view path) {
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (t.r.name.empty()) return t.r.dosDirs.empty() ? kAccessDenied : kCurrentDirectory;
  if (!t.entry || !t.entry->isDir) return kPathNotFound;
  if (ReadOnlyDrive(t.r)) return kAccessDenied;
  const std::string host = detail::JoinHost(t.r.hostDir, t.entry->host);
  if (detail::IsSomeCurrentDir(host)) return kCurrentDirectory;
  detail::ForgetDirectory(t.r.hostDir);
  detail::ForgetDirectory(host);
  if (::rmdir(host.c_str()) != 0) return FromErrno(errno, kAccessDenied);
  return kOk;
}

int GetAttributes(std::string_view path, Byte& attr) {
  attr = 0;
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (t.r.name.empty()) {
    attr = kDirectory;
    return kOk;
  }
  if (!t.entry) return kFileNotFound;
  attr = detail::AttrOf(*t.r.drive, *t.entry);
  return kOk;
}

bool SameFile(std::string_view a, std::string_view b) {
  auto hostOf = [](std::string_view path, std::string& host) {
    Target t;
    if (Locate(path, t)) return false;
    if (t.r.name.empty()) {
      host = t.r.hostDir;
      return true;
    }
    if (!t.entry) return false;
    host = detail::JoinHost(t.r.hostDir, t.entry->host);
    return true;
  };
  std::string ha, hb;
  struct stat sa, sb;
  return hostOf(a, ha) && hostOf(b, hb) && stat(ha.c_str(), &sa) == 0 &&
         stat(hb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int GetFileTime(std::string_view path, Word& time, Word& date) {
  time = date = 0;
  Target t;
  if (const int err = Locate(path, t)) return err;
  if (!t.entry) return kFileNotFound;
  struct stat st;
  if (stat(detail::JoinHost(t.r.hostDir, t.entry->host).c_str(), &st) != 0) return kFileNotFound;
  const auto packed = static_cast<std::uint32_t>(detail::PackTime(st.st_mtime));
  time = static_cast<Word>(packed & 0xFFFF);
  date = static_cast<Word>(packed >> 16);
  return kOk;
}

}  // namespace platform::dos
