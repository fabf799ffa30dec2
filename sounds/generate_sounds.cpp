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
bool GenerateSoundFiles(const std::string& folder, std::string* error) {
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
