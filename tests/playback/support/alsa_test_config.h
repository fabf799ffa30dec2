#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "playback/wave_records.h"

namespace nadavex::testing {

// The format the play engine opens the device in: 16-bit mono PCM at the
// program's rate.
inline constexpr PcmFormat kMono16Format{
    kFormatPcm, 1, GAMASYNTH_SAMPLE_RATE, 2 * GAMASYNTH_SAMPLE_RATE, 2, 16, 0};

// ALSA configurations for tests, written into `folder`; Use() points
// ALSA_CONFIG_PATH at one for this process (libasound reloads its
// configuration when that path changes). Every PCM named "default":
//  - InstantFile: the file plugin over the null plugin; plays instantly and
//    keeps the raw bytes of each play (each open) in a file of its own:
//    `outFile`, then `outFile`.0001, .0002 ... (see ReadPlays).
//  - PacedFile: the file plugin over the paced test output (real time).
//  - Faulty: the paced test output alone with fault keys (see
//    paced_pcm_plugin.c), e.g. "fault_write 3 fault_error EPIPE", in a file
//    `name` of its own so that a config written next is a change of path.
//  - NoDevice: a card that does not exist.
//  - StereoOnly: a device that takes two channels and nothing else.
std::string WriteInstantFileConfig(const std::string& folder, const std::string& outFile);
std::string WritePacedFileConfig(const std::string& folder, const std::string& outFile,
                                 const std::string& pacedPluginPath);
std::string WriteFaultyConfig(const std::string& folder, const std::string& name,
                              const std::string& pacedPluginPath, const std::string& faults);
std::string WriteNoDeviceConfig(const std::string& folder);
std::string WriteStereoOnlyConfig(const std::string& folder);
void UseAlsaConfig(const std::string& configPath);

// The bytes of every play so far through a file configuration, in order.
std::vector<std::vector<uint8_t>> ReadPlays(const std::string& outFile);

}  // namespace nadavex::testing
