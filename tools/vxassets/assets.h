// Writing the program's pictures into a Vorlix directory: PIC\ for the
// screens, icons and clips, BGP\ for the background pictures, and the font
// MAINFONT.DAT beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxassets {

struct AssetFile {
  std::string name;  // relative to the Vorlix directory, '/' between folders
  std::vector<std::uint8_t> data;
};

// Every picture file, made in memory.
std::vector<AssetFile> MakePictureFiles();

// Writes the pictures under dir (creating PIC and BGP) and copies the font
// file into it unless fontPath is empty or already is dir's MAINFONT.DAT.
// False with a message on the first failure.
bool WriteAssets(const std::string& dir, const std::string& fontPath, std::string& error);

}  // namespace vxassets
