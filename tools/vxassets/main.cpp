// vxassets DIR [--font FILE]: writes the program's pictures (PIC\), the
// background pictures for definitions (BGP\) and the font MAINFONT.DAT
// into a Vorlix directory. Without --font the font made by the build is
// copied when there is one.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/vxassets/assets.h"
#include "tools/vxassets/icon.h"

namespace {

constexpr const char* kUsage =
    "usage: vxassets DIR [--font MAINFONT.DAT]\n"
    "       vxassets --icons DIR   (the desktop icon: DIR/NxN/apps/vorlix.png)\n"
    "       vxassets --help | --version\n"
    "Writes the program's pictures (PIC\\, BGP\\) and its font into the Vorlix\n"
    "directory DIR.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--icons") {
    std::string error;
    if (!vxassets::WriteIcons(argv[2], error)) {
      std::fprintf(stderr, "vxassets: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("vxassets %s\n", VX_VERSION);
    return 0;
  }
  std::string dir, font;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--font" && i + 1 < argc) {
      font = argv[++i];
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
#ifdef VX_ASSETS_DIR
  if (font.empty()) {
    std::error_code ec;
    const std::string built = std::string(VX_ASSETS_DIR) + "/MAINFONT.DAT";
    if (std::filesystem::exists(built, ec)) font = built;
  }
#endif
  std::string error;
  if (!vxassets::WriteAssets(dir, font, error)) {
    std::fprintf(stderr, "vxassets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
