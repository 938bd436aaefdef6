#include "engine/cmd_config.h"

#include "config/config.h"
#include "engine/cmd_args.h"

namespace vxrun {

// SETVXENV(line): the line as the configuration file would hold it. The run
// cycle restores the settings when the run ends.
void DoSetVXEnv(int) {
  Args a;
  const String line = a.Str();
  a.End();
  config::SetVXEnv(line);
}

// GETVXENV(key): the setting's value, or config::kNoSuchKey.
void DoGetVXEnv(int) {
  Args a;
  const String key = a.Str();
  a.End();
  ReturnNum(config::GetVXEnv(key));
}

}  // namespace vxrun
