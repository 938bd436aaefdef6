// Running DOS programs: in DOSBox, with every mapped drive mounted under its
// letter and the DOS current directory as the starting directory. DOS
// programs never run on the host itself.
#pragma once

#include <string>
#include <string_view>

namespace platform::dosbox {

// The DOSBox command: VX_DOSBOX, else "dosbox".
std::string Command();
// Whether the DOSBox command can be found.
bool Available();

// The DOSBox configuration that mounts the drive map and runs `commandLine`
// (a DOS command line: a program and its parameters) from the current DOS
// directory, then leaves DOSBox. Empty, with `error` set, when a drive's
// host path cannot be written into a DOSBox configuration.
std::string AutoexecConfig(std::string_view commandLine, std::string& error);

// Runs `commandLine` in DOSBox and waits for DOSBox to end. The user's own
// DOSBox configuration is used first, then the generated one. False when
// DOSBox could not be started.
bool Run(std::string_view commandLine, std::string& error);

}  // namespace platform::dosbox
