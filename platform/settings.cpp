#include "platform/settings.h"

#include <cstdlib>

namespace platform {

std::string Setting(std::string_view name) {
  if (name.substr(0, 3) != "VX_") return "";
  const std::string key(name);
  const char* v = std::getenv(key.c_str());
  return v ? v : "";
}

}  // namespace platform
