#pragma once

#include <filesystem>

namespace assetgen {

// Writes the ring-disc window icon into folder: plumpsel-16.png, -32, -48 and -256 with smooth
// edges in RGBA and plumpsel.svg for the desktop theme, and plumpsel.ico with the 32 x 32 and
// 16 x 16 images in 16 colours for the program file. Throws std::runtime_error.
void WriteWindowIcons(const std::filesystem::path& folder);

}  // namespace assetgen
