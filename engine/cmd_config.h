// The colour-configuration commands: SETVXENV and GETVXENV read and change
// the settings of the configuration file for the rest of the running script.
#pragma once

namespace vxrun {

void DoSetVXEnv(int selector);
void DoGetVXEnv(int selector);

}  // namespace vxrun
