/*
 * Reads and writes whole files on the host for the tool. ReadHostFile does the checking and
 * reading; the two other readers wrap it and differ only in where the reason for a failure goes.
 */
#include "tools/vxdef/hostfiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxdef {

bool ReadHostFile(const std::string& path, std::string& text, std::string* why, std::size_t limit) {
  // Returns false so that each failure can store its reason and leave in one statement.
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  // Opened without blocking, so that a FIFO without a writer cannot hang the
  // tool; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first because close may overwrite errno.
    const int e = errno;
    ::close(fd);
    return fail(std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail("is a directory");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    ::close(fd);
    return fail("larger than " + std::to_string(limit >> 20) + " MB");
  }
  // Failures up to here leave the caller's text untouched; a later one can leave part of the file
  // in it.
  text.clear();
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data arrived, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return fail(std::strerror(e));
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is held to the same limit.
    if (text.size() > limit) {
      ::close(fd);
      return fail("larger than " + std::to_string(limit >> 20) + " MB");
    }
  }
  ::close(fd);
  return true;
}

bool ReadHostSource(const std::string& path, std::string& text) {
  std::string why;
  if (ReadHostFile(path, text, &why)) return true;
  // The reason replaces whatever was read, so callers must check the result before using text as a
  // source.
  text = why;
  return false;
}

bool ReadInputFile(const std::string& path, std::string& text, std::size_t limit) {
  std::string why;
  if (ReadHostFile(path, text, &why, limit)) return true;
  std::fprintf(stderr, "vxdef: cannot read %s: %s\n", path.c_str(), why.c_str());
  return false;
}

bool WriteHostFile(const std::string& path, const std::vector<Byte>& bytes) {
  // An existing file is emptied on opening, before the new bytes are written.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace vxdef
