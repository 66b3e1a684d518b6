#pragma once

#include <filesystem>

namespace assetgen {

// Writes the ring-disc window icon into folder: plumpsel-16.png and plumpsel-32.png with a
// 16-colour palette, plumpsel-48.png and plumpsel-256.png in RGBA for the desktop theme, and
// plumpsel.ico with the 32 x 32 and 16 x 16 images in 16 colours. Throws std::runtime_error.
void WriteWindowIcons(const std::filesystem::path& folder);

}  // namespace assetgen
