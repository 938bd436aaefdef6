// Runs our FINDLIST.COM inside DOSBox, headless, to see how DOSBox's own
// DOS answers find-first/find-next for a list of patterns and masks.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dosbox {

struct Search {
  std::string pattern;
  int mask;
};

struct Listing {
  std::vector<std::string> names;
  std::vector<int> attrs;
  int code = -1;  // the DOS error code that ended the search
};

inline bool HaveCommand(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Assembles the program into `toolDir`/FINDLIST.COM. Empty on success,
// else what failed.
inline std::string BuildFindList(const std::string& source, const std::string& toolDir) {
  const std::string obj = toolDir + "/findlist.o";
  if (std::system(("as --32 -o '" + obj + "' '" + source + "'").c_str()) != 0) return "as failed";
  if (std::system(("ld -m elf_i386 -Ttext 0x100 --oformat binary -o '" + toolDir +
                   "/FINDLIST.COM' '" + obj + "'")
                      .c_str()) != 0)
    return "ld failed";
  std::remove(obj.c_str());
  return "";
}

// One DOSBox start for all searches: C: is `driveDir` (with `label` unless
// empty), D: holds the program and its output. Empty on failure.
inline std::vector<Listing> RunFindList(const std::string& driveDir, const std::string& label,
                                        const std::string& toolDir,
                                        const std::vector<Search>& searches) {
  const std::string conf = toolDir + "/findlist.conf";
  {
    std::ofstream c(conf);
    c << "[sdl]\noutput=surface\n[dosbox]\nmemsize=4\n[mixer]\nnosound=true\n"
      << "[speaker]\npcspeaker=false\n[autoexec]\n"
      << "mount c \"" << driveDir << "\"" << (label.empty() ? "" : " -label " + label) << "\n"
      << "mount d \"" << toolDir << "\"\nc:\n";
    for (const Search& s : searches) c << "d:\\findlist " << s.mask << " " << s.pattern << "\n";
    c << "exit\n";
  }
  // A home of its own keeps DOSBox away from the user's configuration.
  const std::string cmd =
      "cd '" + toolDir + "' && HOME='" + toolDir +
      "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox -conf '" + conf +
      "' >dosbox.log 2>&1";
  if (std::system(cmd.c_str()) != 0) return {};
  std::ifstream out(toolDir + "/FINDLIST.OUT");
  std::vector<Listing> result;
  std::string line;
  while (std::getline(out, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '#') {
      result.emplace_back();
    } else if (result.empty()) {
      return {};
    } else if (line[0] == '=') {
      result.back().code = std::atoi(line.c_str() + 1);
    } else {
      const std::size_t space = line.rfind(' ');
      result.back().names.push_back(line.substr(0, space));
      result.back().attrs.push_back(std::atoi(line.c_str() + space + 1));
    }
  }
  if (result.size() != searches.size()) return {};
  return result;
}

}  // namespace dosbox
