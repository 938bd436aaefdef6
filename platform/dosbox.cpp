#include "platform/dosbox.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/dos.h"
#include "platform/kit.h"
#include "platform/settings.h"

namespace platform::dosbox {

namespace fs = std::filesystem;

std::string Command() {
  const std::string c = Setting("VX_DOSBOX");
  return !c.empty() ? c : "dosbox";
}

namespace {

// The command's full path when it can be run, empty otherwise.
std::string Resolve(const std::string& cmd) {
  if (cmd.find('/') != std::string::npos) return ::access(cmd.c_str(), X_OK) == 0 ? cmd : "";
  const std::string p = HostVariable("PATH").value_or("/usr/bin:/bin");
  std::size_t start = 0;
  while (start <= p.size()) {
    const std::size_t end = p.find(':', start);
    const std::string dir =
        p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string full = (dir.empty() ? "." : dir) + "/" + cmd;
    if (::access(full.c_str(), X_OK) == 0) return full;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// The user's own DOSBox settings, when there are any.
std::string UserConfig() {
  const std::string home = HostVariable("HOME").value_or("");
  if (home.empty()) return "";
  std::error_code ec;
  const fs::path dir = fs::path(home) / ".dosbox";
  std::string best;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("dosbox-", 0) == 0 && e.path().extension() == ".conf" &&
        e.path().string() > best)
      best = e.path().string();
  }
  return best;
}

}  // namespace

bool Available() {
  return !Resolve(Command()).empty();
}

std::string AutoexecConfig(std::string_view commandLine, std::string& error) {
  std::string conf = "[autoexec]\n";
  for (const dos::Drive& d : dos::Drives()) {
    // DOSBox reads the path between double quotes; a path holding one, or a
    // line break, cannot be written there and would change the command.
    if (d.hostRoot.find_first_of("\"\r\n") != std::string::npos) {
      error = "Cannot mount " + std::string(1, d.letter) + ": for DOSBox: its path holds a quote";
      return "";
    }
    conf += "mount ";
    conf += d.letter;
    conf += " \"" + d.hostRoot + "\"";
    if (d.kind == dos::DriveKind::CD) conf += " -t cdrom";
    if (d.kind == dos::DriveKind::Floppy) conf += " -t floppy";
    if (!d.label.empty() && d.label.find_first_of(" \"") == std::string::npos)
      conf += " -label " + d.label;
    conf += "\n";
  }
  const std::string cwd = dos::CurrentDir();  // "C:\VORLIX" or "C:"
  conf += cwd.substr(0, 2) + "\n";
  conf += "cd " + (cwd.size() > 2 ? cwd.substr(2) : std::string("\\")) + "\n";
  std::string line(commandLine);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  conf += "call " + line + "\n";
  conf += "exit\n";
  return conf;
}

bool Run(std::string_view commandLine, std::string& error) {
  const std::string exe = Resolve(Command());
  if (exe.empty()) {
    error = "DOSBox (" + Command() + ") is not installed";
    return false;
  }
  const std::string conf = AutoexecConfig(commandLine, error);
  if (conf.empty()) return false;
  std::error_code ec;
  const fs::path tmp =
      fs::temp_directory_path(ec) / ("vorlix-dosbox-" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(tmp);
    out << conf;
    if (!out) {
      error = "Cannot write " + tmp.string();
      return false;
    }
  }
  std::vector<std::string> args = {exe};
  const std::string user = UserConfig();
  if (!user.empty()) args.insert(args.end(), {"-conf", user});
  args.insert(args.end(), {"-conf", tmp.string()});
  const bool headless = kit::CurrentBackend() == kit::Backend::Headless;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Headless runs give DOSBox no window and no sound device either.
    if (headless) {
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      // Its console chatter would bury the run's own output.
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  bool ok = pid > 0;
  if (ok) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ok = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    if (!ok) error = "DOSBox did not run";
  } else {
    error = "Cannot start DOSBox";
  }
  fs::remove(tmp, ec);
  return ok;
}

}  // namespace platform::dosbox
