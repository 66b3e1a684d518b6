#include "SoundEffects.h"
namespace assetgen {
void WriteStartJingle(const std::filesystem::path&) {}
void WriteFallingSound(const std::filesystem::path&) {}
}  // namespace assetgen
