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

// Told how far a long render has got.
class ProgressReport {
 public:
  virtual ~ProgressReport() = default;
  virtual void Done(int64_t samples, int64_t total) = 0;
};

// The living drone's seed: the same command always writes the same track.
inline constexpr uint64_t kLivingTamburaSeed = 0x54414D42555241ULL;
// Samples the living drone hands over at a time, and the fade that ends
// its track instead of a cut.
inline constexpr std::size_t kLivingBlockSamples = 44100;
inline constexpr int64_t kLivingFadeOutSamples = 551;  // 50 ms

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

// The drone alone at Play Tambura's weight. The recording: loads once and
// renders in successive phrases; the library's drone position carries over
// from call to call, so the loop runs on without a seam, exactly as one
// phrase of the whole length would. A living drone (plan.living) comes from
// the tambura generator at the plan's Sa, mixed by the library's formula,
// its last 50 ms faded out.
RenderOutcome RenderTambura(SynthLibrary& library, const std::string& folder,
                            const TamburaPlan& plan, SampleSink& sink,
                            ProgressReport* progress = nullptr);

// How many samples those renders give, known before they start so that the
// WAV header can lead the output: the lead-in rest and the note, up to the
// end of the play buffer; the drone's phrases, each as the library counts it.
int64_t PlannedSamples(const NotePlan& plan);
int64_t PlannedSamples(const TamburaPlan& plan);

}  // namespace nadavex::render
