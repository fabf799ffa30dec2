#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "music/outcome.h"
#include "practice/naming_sound/note_list_render.h"
#include "practice/naming_sound/note_mix_source.h"
#include "practice/sing/drone_streamer.h"

namespace nadavex::naming {

// The sound of Name the swaras: the living drone in the learner's Sa from
// the first round on, and each round's notes mixed into it. The drone
// starts with the first notes and plays until Stop.
class NamingPlayer {
 public:
  using DroneFactory = std::function<std::unique_ptr<sing::DroneSource>(double saHz)>;
  NamingPlayer(StreamOutput& output, NoteRenderer& renderer, DroneFactory makeDrone);

  // Renders the notes and starts them at once, the drone in `droneSaHz`
  // first if it is not playing in it; refused with the line to show.
  music::Outcome<void> Play(const std::vector<PlayNote>& notes, const NoteVoice& voice,
                            double droneSaHz);
  // Ends the notes and the drone.
  void Stop();
  bool DronePlaying() const { return streamer_.Playing(); }
  bool NotesSounding() const { return mix_ != nullptr && mix_->Sounding(); }
  // The drone's device was lost: its message until Stop.
  std::string LostMessage() const { return streamer_.LostMessage(); }
  // When the stream first took samples of the last notes played.
  std::chrono::steady_clock::time_point NotesStarted() const;

 private:
  sing::DroneStreamer streamer_;
  NoteRenderer& renderer_;
  DroneFactory makeDrone_;
  NoteMixSource* mix_ = nullptr;  // owned by the streamer while it plays
  double droneSaHz_ = 0.0;
};

}  // namespace nadavex::naming
