#pragma once

#include <cstddef>
#include <string>

namespace nadavex::testing {

// ALSA configurations whose capture PCM `device` is the test microphone
// (see capture_pcm_plugin.c) reading raw 16-bit mono samples from
// `rawFile`; UseAlsaConfig (alsa_test_config.h) puts one to use.
struct TestMicrophone {
  std::string rawFile;
  std::string device = "default";  // another name leaves "default" undefined
  std::string log;                 // file that gets a line at each open and close
  int rate = 44100;
  int speed = 1;        // times real time
  long overrunAt = -1;  // frame of one overrun, -1 none
  long loseAfter = -1;  // frame after which the device is gone, -1 never
  bool plug = true;     // behind the plug plugin (converts formats and rates)
  // When both are set (and `device` is "default"), "default" plays through the file plugin into
  // `playbackFile` over the paced test output, in real time.
  std::string pacedPlugin;
  std::string playbackFile;
  // With those: the microphone is a singer who sings with that output, the
  // file's first sample taken when the output's first is played.
  bool followOutput = false;
  // Files where each start of the microphone, and of the paced output, writes
  // its moment on the monotonic clock; "" none.
  std::string captureStamp;
  std::string outputStamp;
};
std::string WriteTestMicrophoneConfig(const std::string& folder, const std::string& pluginPath,
                                      const TestMicrophone& microphone);

// Writes samples as the raw file the test microphone reads.
void WriteRawSamples(const std::string& path, const void* samples, std::size_t count);

}  // namespace nadavex::testing
