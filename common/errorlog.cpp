/*
 * Appends lines to a log that is opened on first use. The handle and ErrorLogOpen change together,
 * so the flag tells whether the handle may be used.
 */
#include "common/errorlog.h"

#include <string>

#include "platform/dos.h"

namespace vxconst {

Boolean ErrorLogOpen = false;

namespace {

constexpr std::string_view kLogName = "ERROR.LOG";
int g_logHandle = -1;

bool OpenLog() {
  namespace dos = platform::dos;
  int h = -1;
  if (dos::Open(kLogName, dos::OpenMode::Write, h) == dos::kOk) {
    std::uint32_t pos = 0;
    // A newly opened file is positioned at its start, where writing would overwrite the earlier
    // lines.
    if (dos::Seek(h, 0, dos::SeekFrom::End, pos) != dos::kOk) {
      dos::Close(h);
      return false;
    }
  } else if (dos::Create(kLogName, h) != dos::kOk) {
    return false;
  }
  g_logHandle = h;
  ErrorLogOpen = true;
  return true;
}

}  // namespace

void ErrorLog(std::string_view s) {
  // After a failed open the flag stays false, so the next line tries again.
  if (!ErrorLogOpen && !OpenLog()) return;
  std::string line(s);
  line += "\r\n";
  std::uint32_t done = 0;
  platform::dos::Write(g_logHandle, line.data(), static_cast<std::uint32_t>(line.size()), done);
}

void CloseErrorLog() {
  if (!ErrorLogOpen) return;
  platform::dos::Close(g_logHandle);
  g_logHandle = -1;
  ErrorLogOpen = false;
}

}  // namespace vxconst
