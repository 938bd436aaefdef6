// Helpers shared by the kit's tests.
#pragma once

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "support/temp_drive.h"

namespace kittest {

// Counts the pixels of colour c inside the inclusive rectangle of the
// current port.
inline int CountColor(const platform::kit::rect& r, int c) {
  int n = 0;
  for (int y = r.Ymin; y <= r.Ymax; ++y) {
    for (int x = r.Xmin; x <= r.Xmax; ++x) n += platform::kit::GetPixel(x, y) == c;
  }
  return n;
}

// The pixels of a whole port, for before/after comparisons.
inline std::vector<Byte> Pixels(const platform::kit::grafPort* p) {
  return std::vector<Byte>(p->pixels,
                           p->pixels + static_cast<std::size_t>(p->rowBytes) * p->height);
}

// Reads an RGB or RGBA PNG into 8-bit RGB. False when it cannot.
inline bool ReadPng(const std::string& path, int& w, int& h, std::vector<Byte>& rgb) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  img.format = PNG_FORMAT_RGB;
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  rgb.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

// A fresh directory, removed with everything in it at the end of its scope.
struct TempDir {
  vxtest::TempDrive drive{"vxkit"};
  std::string path = drive.root().string();
};

// The build's MAINFONT.DAT.
inline std::string FontPath() {
  return std::string(VX_ASSETS_DIR) + "/MAINFONT.DAT";
}

}  // namespace kittest
