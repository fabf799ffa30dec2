#pragma once

#include <cstdint>
#include <string>

#include "audio_output.h"
#include "host_services.h"
#include "note_scripts.h"
#include "play_settings.h"
#include "silent_drone.h"
#include "synth_library.h"

namespace nadavex {

// The bytes of PlayBufferA offered to the renderer.
inline constexpr int32_t kRenderCapacityBytes = 100000;
// The weight of the drone under a tambura play, whatever the drone volume.
inline constexpr int32_t kTamburaWeight = 9;
inline constexpr int32_t kMaxDroneWeight = 20;
inline constexpr const char* kSilenceFile = "sil.wav";

// What a play does when its drone recording is missing.
enum class MissingDrone {
  kRefuse,       // "Unable to open " + the name (the tambura alone)
  kPlaySilence,  // sil.wav in its place, or silence made in memory
};

// Drives every play request from the note script to the end of the sound.
// All calls come from the user-interface thread; another request can run
// nested inside the wait of a play (see PlayScript).
class PlayDriver {
 public:
  PlayDriver(AudioOutput& output, SynthLibrary& synth, HostServices& host);
  PlayDriver(const PlayDriver&) = delete;
  PlayDriver& operator=(const PlayDriver&) = delete;

  // Plays one note of `freq` Hz for `dur` centiseconds after a 0.15 s
  // lead-in, cutting short whatever plays. A note whose sruthi has no drone
  // recording plays over silence.
  void PlayNote(float freq, int16_t dur, const PlaySettings& settings);
  // Plays the drone alone for `dur` centiseconds at weight 9; during a play
  // it only stops that play.
  void PlayDrone(int16_t dur, const PlaySettings& settings);

  static int16_t VeenaTableSet(float freq) { return nadavex::VeenaTableSet(freq); }

  // Checks the request and the files, loads, renders, starts the device and
  // waits for the buffer's done flag while the host dispatches events.
  void PlayScript(const int32_t* script, int32_t instrument, int32_t weight,
                  const std::string& droneFile, const std::string& tableFile,
                  MissingDrone whenMissing);
  // Renders `script` into PlayBufferA and queues it: whether it plays.
  bool RenderAndStart(const int32_t* script, int32_t instrument, int32_t weight);

  const NoteScriptWords& NoteScript() const { return noteScript_; }
  const DroneScriptWords& DroneScript() const { return droneScript_; }
  int16_t PlayBusy() const { return playBusy_; }

 private:
  // The drone file a play loads, or empty after a refusal has been shown.
  std::string ChooseDroneFile(const std::string& droneFile, MissingDrone whenMissing);
  void WaitUntilDone(const std::shared_ptr<const BufferFlags>& flags);

  AudioOutput& output_;
  SynthLibrary& synth_;
  HostServices& host_;
  SilentDrone silentDrone_;
  NoteScriptWords noteScript_{};
  DroneScriptWords droneScript_{};
  int16_t playBusy_ = 0;
};

}  // namespace nadavex
