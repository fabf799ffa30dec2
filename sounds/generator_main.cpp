// nadavex-sounds FOLDER: writes the wave tables and drones into FOLDER.
#include <cstdio>
#include <string>

#include "sounds/generate_sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "nadavex-sounds");
    return 2;
  }
  std::string error;
  if (!nadavex::sounds::GenerateSoundFiles(argv[1], &error)) {
    std::fprintf(stderr, "nadavex-sounds: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
