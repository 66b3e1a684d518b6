#pragma once

#include <filesystem>

namespace assetgen {

// Renders the title picture, a 7 by 7 board with a gold coin blended over it, 513 x 528 pixels
// times `scale` (1, or 2 for screens with a device pixel ratio above 1), and writes it as a
// baseline JPEG through libjpeg. Throws std::runtime_error when it cannot.
void WriteTitlePicture(const std::filesystem::path& file, int scale = 1);

}  // namespace assetgen
