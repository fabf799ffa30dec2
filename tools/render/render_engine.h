#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "playback/audio_output.h"
#include "playback/note_renderer.h"
#include "playback/synth_library.h"
#include "render/play_plan.h"
#include "render/track_plan.h"

namespace nadavex::render {

inline constexpr int32_t kRate = GAMASYNTH_SAMPLE_RATE;
// The program's buffers, as 16-bit samples.
inline constexpr std::size_t kPlayBufferSamples = kPlayBufferBytes / 2;
inline constexpr std::size_t kDroneBufferSamples = kDroneBufferBytes / 2;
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
inline constexpr int64_t kLivingFadeOutSamples = 11025;  // 1 s

// The fade of a living track of `total` samples: 1 s, or half of a
// shorter track.
constexpr int64_t LivingFadeOutSamples(int64_t total) {
  return total / 2 < kLivingFadeOutSamples ? total / 2 : kLivingFadeOutSamples;
}

// The living drone's gain in a fade of `fade` samples, `left` samples
// before its end (the sample itself included): a quarter sine, squared.
double LivingFadeGain(int64_t left, int64_t fade);

struct RenderOutcome {
  bool ok = false;
  std::string error;     // when not ok
  bool noteCut = false;  // the note ran past the play buffer and was cut there
};

// The message for a load or a render the note renderer stopped.
std::string FaultText(const RenderStatus& status);

// Samples a script renders to at 11025 Hz for `cs` centiseconds, as the
// library counts them.
constexpr int64_t SamplesFor(int64_t cs) {
  return kRate * cs / 100;
}

// A render in two halves: Load checks the plan's files in `folder` and
// loads them, before the output is opened, so that a missing file leaves
// nothing behind; Render then renders through the program's own note
// renderer. A note whose sruthi has no drone recording plays over silence,
// as in the program; the tambura alone refuses.
class RenderSession {
 public:
  RenderSession(SynthLibrary& library, std::string folder);

  // Empty when the files loaded, else what went wrong.
  std::string Load(const NotePlan& plan);
  std::string Load(const TamburaPlan& plan);
  // A track's notes play alone (its drone is the living one): over sil.wav,
  // or silence made in memory without it.
  std::string Load(const TrackPlan& plan);

  // The note as the play driver renders it: one call, into the play buffer.
  RenderOutcome RenderNote(const NotePlan& plan, SampleSink& sink);
  // The drone alone at Play Tambura's weight. The recording renders in
  // successive phrases; the library's drone position carries over from call
  // to call, so the loop runs on without a seam, exactly as one phrase of
  // the whole length would. A living drone (plan.living) comes from the
  // tambura generator at the plan's Sa and setup, mixed by the library's
  // formula, its last second faded out.
  RenderOutcome RenderTambura(const TamburaPlan& plan, SampleSink& sink,
                              ProgressReport* progress = nullptr);
  // A phrase or an exercise: each note rendered alone through the note
  // renderer with its own edge fades, the notes laid at their places, the
  // living drone at the plan's Sa mixed under them by the library's
  // formula (its last 50 ms faded out), then the clicks over them.
  RenderOutcome RenderTrack(const TrackPlan& plan, SampleSink& sink,
                            ProgressReport* progress = nullptr);

 private:
  std::string Load(const LoadRequest& request);

  NoteRenderer renderer_;
  std::vector<int16_t> drone_ = std::vector<int16_t>(kDroneBufferSamples);
  std::vector<int16_t> play_ = std::vector<int16_t>(kPlayBufferSamples);
};

// How many samples those renders give, known before they start so that the
// WAV header can lead the output: the lead-in rest and the note, up to the
// end of the play buffer; the drone's phrases, each as the library counts it.
int64_t PlannedSamples(const NotePlan& plan);
int64_t PlannedSamples(const TamburaPlan& plan);
int64_t PlannedSamples(const TrackPlan& plan);

}  // namespace nadavex::render
