// The program's icon for the desktop: the emblem in gold on a rounded tile
// of the main screen's blue, as RGBA PNG files at the usual sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxassets {

// The sizes a desktop theme's hicolor folders hold.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The icon, size x size pixels, as a PNG file's bytes.
std::vector<std::uint8_t> IconPng(int size);

// Writes DIR/NxN/apps/vorlix.png for every size. False with a message on
// the first failure.
bool WriteIcons(const std::string& dir, std::string& error);

}  // namespace vxassets
