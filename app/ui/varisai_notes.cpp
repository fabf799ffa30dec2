/*
 * Supplies the varisai track with single notes rendered as samples. For loads one instrument's
 * wave tables and returns a function that turns a pitch and a length into samples, using the
 * synth, renderer and buffers of this object.
 */
#include "ui/varisai_notes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "playback/audio_output.h"
#include "playback/dl/dl_synth_library.h"
#include "playback/note_renderer.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_state.h"

namespace nadavex {

// The renderer is built on *synth_, so synth_ has to be declared before it. play_ counts 16-bit
// samples, hence half the byte size.
RendererNotes::RendererNotes(const std::string& programFolder)
    : synth_(std::make_unique<DlSynthLibrary>(programFolder)),
      renderer_(std::make_unique<NoteRenderer>(*synth_, programFolder)),
      drone_(static_cast<std::size_t>(kDroneBufferBytes)),
      play_(static_cast<std::size_t>(kPlayBufferBytes) / 2) {}

// Defined here, where the types behind the unique_ptr members are complete.
RendererNotes::~RendererNotes() = default;

music::Outcome<varisai::NoteSamples> RendererNotes::For(bool flute) {
  using Result = music::Outcome<varisai::NoteSamples>;
  const int32_t instrument = flute ? kInstrumentFlute : kInstrumentVeena;
  const RenderStatus loaded = renderer_->Load(
      {instrument, flute ? kFluteTableFile : kVeenaTableFile, {}, MissingDrone::kPlaySilence},
      drone_.data());
  if (!loaded.Ok()) {
    return Result::Refused(loaded.reason.empty()
                               ? "The instrument's wave tables could not be loaded."
                               : "The instrument could not be loaded: " + loaded.reason + ".");
  }
  const double factor = flute ? kFluteSaFactor : 1.0;
  return Result::Of([this, instrument, factor](double hz,
                                               double seconds) -> std::vector<std::int16_t> {
    // Lengths go to the renderer in hundredths of a second: 0.5 s becomes 50. The clamp gives at
    // least 1 and at most 32767, the int16_t limit.
    const auto cs = static_cast<int16_t>(std::clamp(
        std::lround(seconds * 100), 1L, static_cast<long>(std::numeric_limits<int16_t>::max())));
    // The note as the practice track renders it: from its attack on.
    const varisai::TrackNote note =
        varisai::TrackNoteAt(0, static_cast<float>(hz * factor), cs, instrument);
    std::span<int16_t> rendered;
    const RenderStatus status =
        varisai::RenderTrackNote(*renderer_, note, instrument, drone_.data(), play_, &rendered);
    // A note that fails to render comes back empty, without an error.
    if (!status.Ok()) return {};
    // Copied out, because the next note is rendered into the same buffer.
    return {rendered.begin(), rendered.end()};
  });
}

}  // namespace nadavex
