// The program vorlix: started by its launcher with the launch word.
#include <string>
#include <vector>

#include "shell/shell.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return shell::Main(args);
}
