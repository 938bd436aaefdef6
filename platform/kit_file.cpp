// FileLoad over the DOS layer. Kept in a file of its own so that programs
// and tests that never load through DOS paths need not link that layer.
#include <algorithm>
#include <cstring>

#include "platform/dos.h"
#include "platform/kit.h"

namespace platform::kit {

Longint FileLoad(std::string_view name, void* buffer, Longint size) {
  std::vector<Byte> data;
  const int rc = dos::ReadFile(name, data);
  if (rc != dos::kOk) return -rc;
  const std::size_t n =
      std::min<std::size_t>(data.size(), static_cast<std::size_t>(std::max(size, 0)));
  if (n) std::memcpy(buffer, data.data(), n);
  return static_cast<Longint>(n);
}

}  // namespace platform::kit
