// plumpsel-assetgen: writes the title picture, the window icons and the three sound files into a
// folder. Everything is computed from fixed numbers, so every run gives the same bytes.
#include <exception>
#include <filesystem>
#include <iostream>

#include "Music.h"
#include "SoundEffects.h"
#include "TitlePicture.h"
#include "WindowIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: plumpsel-assetgen OUTPUT-FOLDER\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  try {
    std::filesystem::create_directories(out / "icons");
    std::filesystem::create_directories(out / "sounds");
    assetgen::WriteTitlePicture(out / "title.jpg");
    assetgen::WriteTitlePicture(out / "title@2x.jpg", 2);
    assetgen::WriteWindowIcons(out / "icons");
    assetgen::WriteStartJingle(out / "sounds" / "Start.wav");
    assetgen::WriteFallingSound(out / "sounds" / "Fallen.WAV");
    assetgen::WriteStartMusic(out / "sounds" / "Start.mid");
  } catch (const std::exception& e) {
    std::cerr << "plumpsel-assetgen: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
