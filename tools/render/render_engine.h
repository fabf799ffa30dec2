#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "play_plan.h"
#include "synth_library.h"

namespace nadavex::render {

inline constexpr int32_t kRate = 11025;
// The program's buffers: the renderer is offered 100000 bytes of a 100010-byte
// play buffer, and the drone recording must fit 90000 bytes.
inline constexpr int32_t kRenderBytes = 100000;
inline constexpr std::size_t kPlayBufferSamples = 100010 / 2;
inline constexpr std::size_t kDroneBufferSamples = 90000 / 2;
// A long drone is rendered in phrases of this many centiseconds: 44100
// samples, inside the play buffer.
inline constexpr int16_t kTamburaPhraseCs = 400;

// Where rendered samples go, in order.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  // False (with `error` filled) stops the render.
  virtual bool Accept(std::span<const int16_t> samples, std::string* error) = 0;
};

struct RenderOutcome {
  bool ok = false;
  std::string error;     // when not ok
  bool noteCut = false;  // the note ran past the play buffer and was cut there
};

// Samples a script renders to at 11025 Hz for `cs` centiseconds, as the
// library counts them.
constexpr int64_t SamplesFor(int64_t cs) {
  return kRate * cs / 100;
}

// Loads the plan's files from `folder` and renders the note as the play
// driver does: one call, into the play buffer.
RenderOutcome RenderNote(SynthLibrary& library, const std::string& folder, const NotePlan& plan,
                         SampleSink& sink);

// Loads once and renders the drone alone in successive phrases; the
// library's drone position carries over from call to call, so the loop runs
// on without a seam, exactly as one phrase of the whole length would.
RenderOutcome RenderTambura(SynthLibrary& library, const std::string& folder,
                            const TamburaPlan& plan, SampleSink& sink);

// How many samples those renders give, known before they start so that the
// WAV header can lead the output: the lead-in rest and the note, up to the
// end of the play buffer; the drone's phrases, each as the library counts it.
int64_t PlannedSamples(const NotePlan& plan);
int64_t PlannedSamples(const TamburaPlan& plan);

}  // namespace nadavex::render
