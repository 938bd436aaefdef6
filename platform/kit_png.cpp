// Screenshots: the visible screen as an RGB PNG (palette applied, no cursor).
#include <png.h>

#include <cstdio>

#include "platform/kit.h"
#include "platform/kit_internal.h"

namespace platform::kit {

bool SaveScreenshot(const std::string& hostPath, std::string& error) {
  std::vector<Byte> rgb;
  detail::RenderRgb(rgb);
  std::FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) {
    error = "cannot write " + hostPath;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A failed png_create_write_struct leaves info null as well, so this one test covers both
  // allocations.
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    error = "out of memory writing " + hostPath;
    return false;
  }
  // libpng reports a write error by jumping back here, which makes setjmp return non-zero. It must
  // stand before the first write call; png, info and f are set earlier and not changed after it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "failed writing " + hostPath;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, detail::kScreenW, detail::kScreenH, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < detail::kScreenH; ++y) {
    // Rows are packed at 640 * 3 = 1920 bytes, so row 479 starts at byte 919680 of 921600.
    png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * detail::kScreenW * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so a full disk may show up only here.
  if (std::fclose(f) != 0) {
    error = "failed writing " + hostPath;
    return false;
  }
  return true;
}

}  // namespace platform::kit
