// vxassets DIR [--font FILE]: writes the program's pictures (PIC\), the
// background pictures for definitions (BGP\) and the font MAINFONT.DAT
// into a Vorlix directory. Without --font the font made by the build is
// copied when there is one.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/vxassets/assets.h"

int main(int argc, char** argv) {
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
    std::fprintf(stderr, "usage: vxassets DIR [--font MAINFONT.DAT]\n");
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
