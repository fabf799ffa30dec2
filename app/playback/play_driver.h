#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "playback/audio_output.h"
#include "playback/host_services.h"
#include "playback/note_renderer.h"
#include "playback/note_scripts.h"
#include "playback/play_settings.h"
#include "playback/synth_library.h"

namespace nadavex {

// Drives every play request from the note script to the end of the sound.
// All calls come from the user-interface thread. A request that arrives while
// a play is being served (inside its wait) never plays there: it stops the
// sound and becomes the pending request, replacing any older one; the wait
// then unwinds and the pending request plays at the outer level. However many
// requests arrive, plays never nest more than one deep.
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

  // Checks the request; the note renderer checks the files, loads and
  // renders; then starts the device and waits for the buffer's done flag
  // while the host dispatches events. The wait also ends when a newer
  // request is pending. PlayNote and PlayDrone call it; they keep the plays
  // from nesting.
  void PlayScript(const int32_t* script, int32_t instrument, int32_t weight,
                  const std::string& droneFile, const std::string& tableFile,
                  MissingDrone whenMissing);
  // Renders `script` into PlayBufferA and queues it: whether it plays. A
  // refused render shows "playbytes" and its byte count.
  bool RenderAndStart(const int32_t* script, int32_t instrument, int32_t weight);

  const NoteScriptWords& NoteScript() const { return noteScript_; }
  const DroneScriptWords& DroneScript() const { return droneScript_; }
  int16_t PlayBusy() const { return playBusy_; }

 private:
  struct PlayRequest {
    enum class Kind { kNote, kDrone };
    Kind kind;
    float freq;
    int16_t dur;
    PlaySettings settings;  // copied when the request is made
  };

  // Serves `request` and then every request that became pending meanwhile;
  // inside a play it only records or cancels (see Defer).
  void Submit(PlayRequest request);
  // A request made while a play is served: a note stops the sound and becomes
  // the pending request; Play Tambura stops whatever plays or is pending, and
  // is itself pending only when nothing was.
  void Defer(PlayRequest request);
  // One request played in full at the outer level.
  void Run(const PlayRequest& request);
  // The message of a load the renderer refused, with the arrow pointer
  // where a missing file is named.
  void ShowLoadFault(const RenderStatus& status);
  void WaitUntilDone(const std::shared_ptr<const BufferFlags>& flags);

  AudioOutput& output_;
  HostServices& host_;
  NoteRenderer renderer_;
  NoteScriptWords noteScript_{};
  DroneScriptWords droneScript_{};
  int16_t playBusy_ = 0;
  bool serving_ = false;
  std::optional<PlayRequest> pending_;
};

}  // namespace nadavex
