/*
 * Draws the icon at several sizes and stores each as a PNG file. IconPng paints the colours on one
 * canvas and the tile's coverage on another, merges them into RGBA bytes and has libpng encode
 * them in memory. WriteIcons saves the results one by one and stops at the first failure, leaving
 * earlier files in place. An empty byte vector means that the encoding failed.
 */
#include "tools/vxassets/icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "tools/vxassets/paint.h"
#include "tools/vxassets/raster.h"

namespace vxassets {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  // The I/O pointer is the output vector that EncodeRgba passes to png_set_write_fn, and it must
  // outlive the write calls.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void NoFlush(png_structp) {}

std::vector<std::uint8_t> EncodeRgba(int w, int h, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    if (png) png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // With no error handler of its own, libpng reports a failure by jumping back to this point,
  // where setjmp then returns nonzero. Bytes collected so far are dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * w * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Rounds to the nearest value and clamps before the cast, since a float outside 0 to 255 would not
// fit the byte.
std::uint8_t Byte8(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::vector<std::uint8_t> IconPng(int size) {
  const float s = static_cast<float>(size);
  // The tile: the main screen's blue, lighter at the top, with a light rim.
  const Shape tile = Box(0.5f, 0.5f, s - 0.5f, s - 0.5f, s * 0.16f);
  Canvas c(size, size);
  // The gradient covers the corners too. PNG colours are not premultiplied by alpha, so the partly
  // clear pixels along the rounded edge need a full colour of their own.
  c.VGradient(0, 0, size - 1, size - 1, S(45), S(38));
  // The rim is the tile minus a shrunken copy of itself: 1 pixel wide up to size 40, and 6.4
  // pixels at size 256.
  c.Paint(Subtract(tile, Grow(tile, -std::max(1.0f, s / 40))), S(69));
  // The emblem, its ring thickened at small sizes so that it survives.
  const float r = s * 0.40f;
  const Shape emblem = size >= 32 ? Emblem(s / 2, s / 2, r) : Grow(Emblem(s / 2, s / 2, r), 0.4f);
  GoldShape(c, emblem, S(82), S(87), S(74), std::max(0.8f, s / 24), std::max(0.6f, s / 40), 0, 0,
            size - 1, size - 1);
  // Opacity: the tile's coverage, so the corners are clear.
  Canvas mask(size, size);
  mask.Paint(tile, Rgb{255, 255, 255});
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const Rgb& col = c.at(x, y);
      p[0] = Byte8(col.r);
      p[1] = Byte8(col.g);
      p[2] = Byte8(col.b);
      // The mask is painted in white, so any one channel gives the coverage; red is used.
      p[3] = Byte8(mask.at(x, y).r);
    }
  }
  return EncodeRgba(size, size, rgba);
}

bool WriteIcons(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  for (const int size : kIconSizes) {
    const std::string n = std::to_string(size);
    const fs::path folder = fs::path(dir) / (n + "x" + n) / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::vector<std::uint8_t> png = IconPng(size);
    std::ofstream out(folder / "vorlix.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    // One test covers a failed encoding, a folder that could not be made and a failed write,
    // because the stream stays in a failed state after any file error.
    if (png.empty() || !out) {
      error = "cannot write " + (folder / "vorlix.png").string();
      return false;
    }
  }
  return true;
}

}  // namespace vxassets
