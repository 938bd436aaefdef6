// The program's own settings from the host environment: the VX_ variables
// (VX_BACKUP, VX_SCALE, ...). Other host variables are never handed out.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The value of the setting `name` (which must start with "VX_"); empty when
// it is not set or the name is not a setting's.
std::string Setting(std::string_view name);

}  // namespace platform
