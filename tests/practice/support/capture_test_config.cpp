/*
 * Builds an ALSA configuration text from the microphone's settings, writes it into the given
 * folder and returns its path; a second function writes the raw sample file such a configuration
 * names. The microphone definition is composed first, wrapped in the plug plugin if asked, then
 * placed under a named PCM or as the default.
 */
#include "capture_test_config.h"

#include <fstream>

namespace nadavex::testing {

std::string WriteTestMicrophoneConfig(const std::string& folder, const std::string& pluginPath,
                                      const TestMicrophone& m) {
  const bool paced = !m.pacedPlugin.empty() && !m.playbackFile.empty();
  // Following needs a stamp file even when the caller names none: the output writes it and the
  // microphone reads it, so both get this one path.
  const std::string outputStamp =
      !m.outputStamp.empty() || !m.followOutput ? m.outputStamp : folder + "/output-started";
  // An empty path leaves the key out altogether, so the plugin keeps its NULL.
  const auto key = [](const char* name, const std::string& path) {
    return path.empty() ? std::string() : std::string(" ") + name + " \"" + path + "\"";
  };
  const std::string microphone =
      "{ type nadavex_capture file \"" + m.rawFile + "\" rate " + std::to_string(m.rate) +
      " speed " + std::to_string(m.speed) + " overrun_at " + std::to_string(m.overrunAt) +
      " lose_after " + std::to_string(m.loseAfter) + key("log", m.log) +
      key("start_stamp", m.captureStamp) +
      key("follow", m.followOutput && paced ? outputStamp : std::string()) + " }";
  const std::string pcm = m.plug ? "{ type plug slave.pcm " + microphone + " }" : microphone;
  std::string text = "pcm_type.nadavex_capture {\n  lib \"" + pluginPath + "\"\n}\n";
  if (m.device != "default") {
    text += "pcm." + m.device + " " + pcm + "\n";
  } else if (!paced) {
    text += "pcm.!default " + pcm + "\n";
  } else {
    text += "pcm_type.nadavex_paced {\n  lib \"" + m.pacedPlugin + "\"\n}\n";
    text += "pcm.!default {\n  type asym\n  capture.pcm " + pcm +
            "\n  playback.pcm { type file slave.pcm { type nadavex_paced" +
            key("start_stamp", outputStamp) + " } file \"" + m.playbackFile +
            "\" format \"raw\" truncate false }\n}\n";
  }
  std::string path = folder + "/asound-microphone.conf";
  std::ofstream(path, std::ios::trunc) << text;
  return path;
}

void WriteRawSamples(const std::string& path, const void* samples, std::size_t count) {
  // `count` is in samples, and each takes two bytes.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(samples), static_cast<std::streamsize>(count * 2));
}

}  // namespace nadavex::testing
