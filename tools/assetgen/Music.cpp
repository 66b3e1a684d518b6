#include "Music.h"
namespace assetgen {
void WriteStartMusic(const std::filesystem::path&) {}
}  // namespace assetgen
