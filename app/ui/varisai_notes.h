#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "music/outcome.h"
#include "practice/varisai_practice/exercise_track.h"

namespace nadavex {

class DlSynthLibrary;
class NoteRenderer;

// The varisai track's notes from the program's note renderer: each swara a
// note of the veena or the flute as the main window plays it (the flute
// sounding at its own octave), without the drone, from its attack on.
class RendererNotes {
 public:
  explicit RendererNotes(const std::string& programFolder);
  ~RendererNotes();

  // The notes of the instrument, or the message saying why it cannot be
  // played. The notes use this object: it must outlive them.
  music::Outcome<varisai::NoteSamples> For(bool flute);

 private:
  std::unique_ptr<DlSynthLibrary> synth_;
  std::unique_ptr<NoteRenderer> renderer_;
  std::vector<std::uint8_t> drone_;
  std::vector<std::int16_t> play_;
};

}  // namespace nadavex
