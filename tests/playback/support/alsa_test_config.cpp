/*
 * Builds small ALSA configuration texts that each redefine the default PCM, writes them to a
 * folder and returns their path. UseAlsaConfig then selects one through the process environment,
 * which has to happen before the device is opened. For the configurations that go through the file
 * plugin, ReadPlays afterwards gathers the recorded bytes, relying on the numbered file names the
 * plugin creates.
 */
#include "alsa_test_config.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace nadavex::testing {
namespace {

// The temporary stream is closed at the end of its statement, so the file is complete when the
// path is returned. Calls that keep the default name overwrite one another within a folder.
std::string WriteConfig(const std::string& folder, const std::string& text,
                        const std::string& name = "asound-test.conf") {
  std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::trunc) << text;
  return path;
}

// The `!` replaces an existing default PCM instead of merging with it. With `truncate false` the
// plugin picks a new numbered name when the file exists; without it each open would overwrite the
// last play and ReadPlays would find only one.
std::string FileOver(const std::string& slave, const std::string& outFile) {
  return "pcm.!default {\n  type file\n  slave.pcm " + slave + "\n  file \"" + outFile +
         "\"\n  format \"raw\"\n  truncate false\n}\n";
}

}  // namespace

std::string WriteInstantFileConfig(const std::string& folder, const std::string& outFile) {
  return WriteConfig(folder, FileOver("{ type null }", outFile));
}

// The pcm_type block tells libasound which shared library to load for the plugin's type name.
std::string WritePacedFileConfig(const std::string& folder, const std::string& outFile,
                                 const std::string& pacedPluginPath) {
  return WriteConfig(folder, "pcm_type.nadavex_paced {\n  lib \"" + pacedPluginPath + "\"\n}\n" +
                                 FileOver("{ type nadavex_paced }", outFile));
}

// `faults` goes unchanged into the PCM's body, where the plugin reads it as keys. No file plugin
// is involved, so this leaves nothing for ReadPlays.
std::string WriteFaultyConfig(const std::string& folder, const std::string& name,
                              const std::string& pacedPluginPath, const std::string& faults) {
  return WriteConfig(folder,
                     "pcm_type.nadavex_paced {\n  lib \"" + pacedPluginPath +
                         "\"\n}\npcm.!default {\n  type nadavex_paced\n  " + faults + "\n}\n",
                     name);
}

std::string WriteNoDeviceConfig(const std::string& folder) {
  return WriteConfig(folder, "pcm.!default {\n  type hw\n  card 57\n  device 0\n}\n");
}

std::string WriteStereoOnlyConfig(const std::string& folder) {
  // The multi plugin takes exactly as many channels as it binds.
  return WriteConfig(folder,
                     "pcm.!default {\n  type multi\n  slaves.a.pcm { type null }\n"
                     "  slaves.a.channels 2\n  bindings.0 { slave a channel 0 }\n"
                     "  bindings.1 { slave a channel 1 }\n}\n");
}

std::vector<std::vector<uint8_t>> ReadPlays(const std::string& outFile) {
  std::vector<std::vector<uint8_t>> plays;
  for (int n = 0;; ++n) {
    char suffix[16] = "";
    // The first play has the bare name; n = 1 gives ".0001".
    if (n > 0) std::snprintf(suffix, sizeof suffix, ".%04d", n);
    std::string path = outFile + suffix;
    // The first missing number ends the list, and files left from an earlier run would count as
    // plays.
    if (!std::filesystem::exists(path)) break;
    std::ifstream in(path, std::ios::binary);
    plays.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return plays;
}

void UseAlsaConfig(const std::string& configPath) {
  ::setenv("ALSA_CONFIG_PATH", configPath.c_str(), 1);
  ::unsetenv("NADAVEX_ALSA_DEVICE");
}

}  // namespace nadavex::testing
