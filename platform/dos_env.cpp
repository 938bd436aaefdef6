// The DOS environment a definition sees. It is built from fixed DOS values
// and two named host variables only, so nothing else of the host's
// environment (tokens, paths, user names) ever reaches a definition.
#include <cstdlib>
#include <utility>

#include "platform/dos_internal.h"
#include "platform/settings.h"

namespace platform::dos {

namespace {

std::vector<std::pair<std::string, std::string>> g_env;
bool g_envReady = false;

void Put(std::string_view name, std::string_view value) {
  const std::string key = detail::Upper(name);
  for (auto& [k, v] : g_env)
    if (k == key) {
      v = value;
      return;
    }
  g_env.emplace_back(key, value);
}

void Ready() {
  if (!g_envReady) InitEnvironment();
}

}  // namespace

void InitEnvironment() {
  g_env.clear();
  Put("COMSPEC", "C:\\COMMAND.COM");
  Put("PATH", "C:\\");
  Put("PROMPT", "$P$G");
  // The graphics card and mouse options are read from these two.
  for (const char* name : {"DEVOZOVA", "VORLIX"})
    if (const auto v = HostVariable(name)) Put(name, *v);
  if (const std::string extra = Setting("VX_DOSENV"); !extra.empty()) {
    std::string_view rest = extra;
    while (!rest.empty()) {
      const std::size_t semi = rest.find(';');
      const std::string_view entry = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      const std::size_t eq = entry.find('=');
      if (eq == 0 || eq == std::string_view::npos) continue;  // no name: not an entry
      Put(entry.substr(0, eq), entry.substr(eq + 1));
    }
  }
  g_envReady = true;
}

std::string GetEnv(std::string_view name) {
  Ready();
  for (const auto& [k, v] : g_env)
    if (detail::EqualNoCase(k, name)) return v;
  return std::string();
}

std::vector<std::string> Environment() {
  Ready();
  std::vector<std::string> out;
  for (const auto& [k, v] : g_env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace platform::dos
