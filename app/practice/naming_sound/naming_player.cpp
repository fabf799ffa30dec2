/*
 * Renders a round's notes and hands them to a mixing source that the drone streamer owns. A
 * running drone in the same Sa just receives the new notes; otherwise the stream is stopped and
 * rebuilt around a new source. The mix_ pointer is borrowed, so it is cleared whenever the
 * streamer is stopped.
 */
#include "practice/naming_sound/naming_player.h"

#include "playback/note_renderer.h"

namespace nadavex::naming {

NamingPlayer::NamingPlayer(StreamOutput& output, NoteRenderer& renderer, DroneFactory makeDrone)
    : streamer_(output), renderer_(renderer), makeDrone_(std::move(makeDrone)) {}

music::Outcome<void> NamingPlayer::Play(const std::vector<PlayNote>& notes, const NoteVoice& voice,
                                        double droneSaHz) {
  music::Outcome<std::vector<int16_t>> rendered = RenderNoteList(renderer_, notes, voice);
  // Rendering comes before the stream is touched, so a refusal leaves the drone and any earlier
  // notes playing.
  if (!rendered.Ok()) return music::Outcome<void>::Refused(rendered.Error());
  std::vector<int16_t>& samples = rendered.Value();
  if (!streamer_.Playing() || droneSaHz != droneSaHz_) {
    streamer_.Stop();
    mix_ = nullptr;
    auto mixOwned = std::make_unique<NoteMixSource>(makeDrone_(droneSaHz), kTamburaWeight);
    NoteMixSource* mix = mixOwned.get();
    // The notes are in place before the stream's first block.
    mix->Play(std::move(samples));
    music::Outcome<void> started = streamer_.Start(std::move(mixOwned), 1.0);
    if (!started.Ok()) return started;
    // Set only after a successful start; after a failed one mix_ stays null, and NotesSounding and
    // NotesStarted do not reach into the source given away.
    mix_ = mix;
    droneSaHz_ = droneSaHz;
    return started;
  }
  mix_->Play(std::move(samples));
  return music::Outcome<void>::Done();
}

void NamingPlayer::Stop() {
  streamer_.Stop();
  mix_ = nullptr;
}

std::chrono::steady_clock::time_point NamingPlayer::NotesStarted() const {
  return mix_ == nullptr ? std::chrono::steady_clock::time_point{} : mix_->NotesStarted();
}

}  // namespace nadavex::naming
