#pragma once

#include <filesystem>

namespace assetgen {

// A rising bell-like arpeggio of about 1.6 s, played when the game starts.
void WriteStartJingle(const std::filesystem::path& file);

// A short descending glide that ends in a soft wooden clack, played as a disc falls (about 0.3 s).
void WriteFallingSound(const std::filesystem::path& file);

}  // namespace assetgen
