/*
 * Builds the two instruments' tables, the tambura drones and a silent drone in memory, and writes
 * each as soon as it is made. The first failed write ends the run with false, leaving the files
 * already written in place.
 */
#include "sounds/generate_sounds.h"

#include <cstdint>
#include <vector>

#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"
#include "sound/wav_file.h"
#include "sounds/flute_design.h"
#include "sounds/tbn_file.h"
#include "sounds/veena_design.h"

namespace nadavex::sounds {
bool GenerateSoundFiles(const std::string& folder, std::string* error) {
  // An empty folder gives bare file names; "out" becomes "out/" and "out/" stays as it is.
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (!WriteTbn(base + kVeenaTableFile, MakeVeenaTables(), error)) return false;
  if (!WriteTbn(base + kFluteTableFile, MakeFluteTables(), error)) return false;
  for (std::size_t i = 0; i < kDroneFiles.size(); ++i) {
    const std::vector<std::int16_t> drone = MakeTamburaDrone(kDroneFiles[i].saHz, kDroneSeed + i);
    if (!WriteWav16Mono(base + kDroneFiles[i].name, drone, kSampleRate, error)) return false;
  }
  const std::vector<std::int16_t> silence(kDroneCycleSamples, 0);
  return WriteWav16Mono(base + kSilenceFile, silence, kSampleRate, error);
}

}  // namespace nadavex::sounds
