#include "generate_sounds.h"

#include <cstdint>
#include <vector>

#include "flute_design.h"
#include "sound_constants.h"
#include "tambura_drone.h"
#include "tbn_file.h"
#include "veena_design.h"
#include "wav_file.h"

namespace nadavex::sounds {
bool generateSoundFiles(const std::string& folder, std::string* error) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  if (!writeTbn(base + kVeenaTableFile, makeVeenaTables(), error)) return false;
  if (!writeTbn(base + kFluteTableFile, makeFluteTables(), error)) return false;
  for (std::size_t i = 0; i < kDroneFiles.size(); ++i) {
    const std::vector<std::int16_t> drone = makeTamburaDrone(kDroneFiles[i].saHz, kDroneSeed + i);
    if (!writeWav16Mono(base + kDroneFiles[i].name, drone, kSampleRate, error)) return false;
  }
  const std::vector<std::int16_t> silence(kDroneCycleSamples, 0);
  return writeWav16Mono(base + kSilenceFile, silence, kSampleRate, error);
}

}  // namespace nadavex::sounds
