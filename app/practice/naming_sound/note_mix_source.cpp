/*
 * Mixes notes over a drone block by block, with the window's thread handing over notes and the
 * stream's thread consuming them. The mutex guards the notes, the read position and the start time
 * that both threads use.
 */
#include "practice/naming_sound/note_mix_source.h"

#include "playback/note_renderer.h"

namespace nadavex::naming {

NoteMixSource::NoteMixSource(std::unique_ptr<sing::DroneSource> drone, int32_t droneWeight)
    : drone_(std::move(drone)), weight_(droneWeight) {}

void NoteMixSource::Play(std::vector<int16_t> notes) {
  std::lock_guard lock(mutex_);
  notes_ = std::move(notes);
  next_ = 0;
  // Empty notes count as already started, so silencing leaves the last start time as it was.
  started_ = notes_.empty();
}

bool NoteMixSource::Sounding() const {
  std::lock_guard lock(mutex_);
  return next_ < notes_.size();
}

std::chrono::steady_clock::time_point NoteMixSource::NotesStarted() const {
  std::lock_guard lock(mutex_);
  return startedAt_;
}

void NoteMixSource::Render(std::int16_t* out, std::size_t count) {
  // Rendered before taking the lock, so Play does not wait while the drone is computed.
  drone_->Render(out, count);
  std::lock_guard lock(mutex_);
  if (!started_) {
    started_ = true;
    startedAt_ = std::chrono::steady_clock::now();
  }
  for (std::size_t i = 0; i < count; ++i) {
    const int16_t note = next_ < notes_.size() ? notes_[next_++] : int16_t{0};
    out[i] = NoteOverDroneSampleOf(weight_, note, out[i]);
  }
}

}  // namespace nadavex::naming
