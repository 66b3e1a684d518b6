#pragma once

#include <cstdint>
#include <string>

namespace assetgen {

// RIFF and ICO files store their numbers least significant byte first.
inline void PutU16(std::string& out, unsigned v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xffff);
  PutU16(out, v >> 16);
}

}  // namespace assetgen
