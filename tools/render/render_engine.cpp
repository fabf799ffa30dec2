/*
 * Turns a plan into samples, hands them to a sink in order and puts a renderer's status into
 * words. A session loads the plan's files first and renders afterwards, with the drone and play
 * buffers it owns shared by its calls. A note is one call of the note renderer and a recorded
 * drone a row of calls, one for each phrase, while a living drone bypasses the renderer and is
 * generated block by block. A sink that refuses its samples ends the render with the sink's own
 * error text.
 */
#include "render/render_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gamasynth.h"
#include "sound/living_tambura.h"

namespace nadavex::render {
namespace {

RenderOutcome Failure(std::string error) {
  return {false, std::move(error), false};
}

}  // namespace

// Empty for kNone, which Load passes on as its sign of success.
std::string FaultText(const RenderStatus& status) {
  switch (status.fault) {
    case RenderFault::kNone:
      break;
    case RenderFault::kBadInstrument:
      return "the synthesis library has no instrument " + std::to_string(status.code);
    case RenderFault::kTableMissing:
      return "cannot open the wave tables " + status.table + ": " + status.reason;
    case RenderFault::kDroneMissing:
      return "cannot open the drone recording " + status.drone + ": " + status.reason;
    case RenderFault::kNotBound:
      return status.reason;
    case RenderFault::kLoadRefused:
      if (status.code == GAMASYNTH_ERR_TABLE_OPEN) {
        return "cannot open the wave tables " + status.table;
      }
      if (status.code == GAMASYNTH_ERR_DRONE_OPEN) {
        return "cannot open the drone recording " + status.drone;
      }
      return "the synthesis library refused " + status.table + " or " + status.drone + " (code " +
             std::to_string(status.code) + ")";
    case RenderFault::kRenderRefused:
      return "the synthesis library could not render the script (code " +
             std::to_string(status.code) + ")";
    case RenderFault::kBeyondBuffer:
      return "the synthesis library reported " + std::to_string(status.code) +
             " samples, more than the play buffer holds";
  }
  return {};
}

namespace {

// Works through one reused block, so memory does not grow with the length of the track. The last
// block is shorter unless the total is a multiple of the block size.
RenderOutcome RenderLivingTambura(const TamburaPlan& plan, SampleSink& sink,
                                  ProgressReport* progress) {
  sounds::LivingTambura drone(plan.saHz, kLivingTamburaSeed, plan.setup);
  std::vector<int16_t> block(kLivingBlockSamples);
  const int64_t total = SamplesFor(plan.centiseconds);
  const int64_t fade = LivingFadeOutSamples(total);
  for (int64_t done = 0; done < total;) {
    const auto n = static_cast<std::size_t>(
        std::min<int64_t>(total - done, static_cast<int64_t>(block.size())));
    drone.Render(block.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      // With a total of 100000 samples the fade is 11025 long and begins at sample 88975, where
      // left is 11025. The last sample has left 1 and a gain of 0.
      const int64_t left =
          total - (done + static_cast<int64_t>(i));  // samples to go, this one included
      int16_t v = block[i];
      if (left <= fade) {
        v = static_cast<int16_t>(std::lround(LivingFadeGain(left, fade) * v));
      }
      block[i] = RestSampleOf(kTamburaWeight, v);
    }
    std::string error;
    if (!sink.Accept(std::span(block).first(n), &error)) return Failure(std::move(error));
    done += static_cast<int64_t>(n);
    if (progress != nullptr) progress->Done(done, total);
  }
  return {true, {}, false};
}

}  // namespace

// Falls from almost 1 at left == fade to 0 at left == 1, passing one half midway. The fade must be
// above zero; the caller ensures it by asking only when left, at least 1, is not above fade. A
// track of one sample has a fade of 0 and is not faded.
double LivingFadeGain(int64_t left, int64_t fade) {
  const double gain =
      std::sin(1.5707963267948966 * static_cast<double>(left - 1) / static_cast<double>(fade));
  return gain * gain;
}

RenderSession::RenderSession(SynthLibrary& library, std::string folder)
    : renderer_(library, std::move(folder)) {}

// The recording goes into drone_, which the render calls pass back to the renderer, so the plan
// that is loaded must be the one rendered next.
std::string RenderSession::Load(const LoadRequest& request) {
  return FaultText(renderer_.Load(request, reinterpret_cast<uint8_t*>(drone_.data())));
}

std::string RenderSession::Load(const NotePlan& plan) {
  return Load({plan.instrument, plan.tableFile, plan.droneFile, MissingDrone::kPlaySilence});
}

std::string RenderSession::Load(const TamburaPlan& plan) {
  return Load({plan.instrument, plan.tableFile, plan.droneFile, MissingDrone::kRefuse});
}

RenderOutcome RenderSession::RenderNote(const NotePlan& plan, SampleSink& sink) {
  std::span<int16_t> rendered;
  const RenderStatus status =
      renderer_.Render(plan.script.data(), plan.instrument, plan.droneWeight,
                       reinterpret_cast<const uint8_t*>(drone_.data()), kRate, play_, &rendered);
  if (!status.Ok()) return Failure(FaultText(status));
  std::string error;
  if (!sink.Accept(rendered, &error)) return Failure(std::move(error));
  // The lead-in rest and the note, as long as the script asks for.
  const int64_t asked = SamplesFor(plan.script[1]) + SamplesFor(plan.script[5]);
  // A note cut at the end of the play buffer is still a success; fewer samples than the script
  // asked for is what marks it.
  return {true, {}, static_cast<int64_t>(rendered.size()) < asked};
}

int64_t PlannedSamples(const NotePlan& plan) {
  const int64_t asked = SamplesFor(plan.script[1]) + SamplesFor(plan.script[5]);
  // The capacity is in bytes and a sample takes two, hence the halving.
  return std::min<int64_t>(asked, kRenderCapacityBytes / 2);
}

int64_t PlannedSamples(const TamburaPlan& plan) {
  const int64_t phrases = plan.centiseconds / kTamburaPhraseCs;
  // A living drone counts its whole length at once and agrees with this, as a full phrase has no
  // fraction of a sample: 450 cs gives 44100 + 5512 = 49612 either way.
  return phrases * SamplesFor(kTamburaPhraseCs) + SamplesFor(plan.centiseconds % kTamburaPhraseCs);
}

RenderOutcome RenderSession::RenderTambura(const TamburaPlan& plan, SampleSink& sink,
                                           ProgressReport* progress) {
  if (plan.living) return RenderLivingTambura(plan, sink, progress);
  const int64_t total = SamplesFor(plan.centiseconds);
  int64_t csLeft = plan.centiseconds;
  int64_t done = 0;  // samples of the play already rendered
  while (csLeft > 0) {
    const auto cs = static_cast<int16_t>(std::min<int64_t>(csLeft, kTamburaPhraseCs));
    const DroneScriptWords script = MakeDroneScript(cs);
    std::span<int16_t> rendered;
    // Whole phrases are summed exactly: 400 cs is 44100 samples, so the
    // phrases add up to what one phrase of the whole length would give.
    const RenderStatus status = renderer_.Render(script.data(), plan.instrument, kTamburaWeight,
                                                 reinterpret_cast<const uint8_t*>(drone_.data()),
                                                 kRate, play_, &rendered, {done, total});
    if (!status.Ok()) return Failure(FaultText(status));
    std::string error;
    if (!sink.Accept(rendered, &error)) return Failure(std::move(error));
    csLeft -= cs;
    done += static_cast<int64_t>(rendered.size());
    if (progress != nullptr) {
      // Counted from the centiseconds, so the last report equals the total exactly.
      progress->Done(SamplesFor(plan.centiseconds - csLeft), total);
    }
  }
  return {true, {}, false};
}

}  // namespace nadavex::render
