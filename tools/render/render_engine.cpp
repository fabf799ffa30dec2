#include "render_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "edge_fades.h"
#include "gamasynth.h"
#include "living_tambura.h"

namespace nadavex::render {
namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

RenderOutcome Failure(std::string error) {
  return {false, std::move(error), false};
}

// The drone recording, filled by the loader and read by the renderer.
class DroneBuffer {
 public:
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(samples_.data()); }
  const int16_t* Samples() const { return samples_.data(); }

 private:
  std::vector<int16_t> samples_ = std::vector<int16_t>(kDroneBufferSamples);
};

// Empty when both files loaded, else what went wrong.
std::string Load(SynthLibrary& library, const std::string& folder, const std::string& tableFile,
                 const std::string& droneFile, int32_t instrument, DroneBuffer& drone) {
  const std::string table = InFolder(folder, tableFile);
  const std::string recording = InFolder(folder, droneFile);
  const int32_t code =
      library.rdtbsrbn16(table.c_str(), recording.c_str(), drone.Bytes(), instrument, 0);
  switch (code) {
    case GAMASYNTH_LOAD_OK:
      return {};
    case GAMASYNTH_ERR_TABLE_OPEN:
      return "cannot open the wave tables " + table;
    case GAMASYNTH_ERR_DRONE_OPEN:
      return "cannot open the drone recording " + recording;
    default:
      return "the synthesis library refused " + table + " or " + recording + " (code " +
             std::to_string(code) + ")";
  }
}

std::string RenderError(int32_t code) {
  return "the synthesis library could not render the script (code " + std::to_string(code) + ")";
}

// Rest samples as the renderer mixes them: (w x drone) / (w + 10), truncated.
int16_t AtTamburaWeight(int16_t drone) {
  return static_cast<int16_t>(kTamburaWeight * drone / (kTamburaWeight + 10));
}

RenderOutcome RenderLivingTambura(const TamburaPlan& plan, SampleSink& sink,
                                  ProgressReport* progress) {
  sounds::LivingTambura drone(plan.saHz, kLivingTamburaSeed);
  std::vector<int16_t> block(kLivingBlockSamples);
  const int64_t total = SamplesFor(plan.centiseconds);
  for (int64_t done = 0; done < total;) {
    const auto n = static_cast<std::size_t>(
        std::min<int64_t>(total - done, static_cast<int64_t>(block.size())));
    drone.render(block.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const int64_t left =
          total - (done + static_cast<int64_t>(i));  // samples to go, this one included
      int16_t v = block[i];
      if (left <= kLivingFadeOutSamples) {
        const double gain = std::sin(1.5707963267948966 * static_cast<double>(left - 1) /
                                     static_cast<double>(kLivingFadeOutSamples));
        v = static_cast<int16_t>(std::lround(gain * gain * v));
      }
      block[i] = AtTamburaWeight(v);
    }
    std::string error;
    if (!sink.Accept(std::span(block).first(n), &error)) return Failure(std::move(error));
    done += static_cast<int64_t>(n);
    if (progress != nullptr) progress->Done(done, total);
  }
  return {true, {}, false};
}

}  // namespace

RenderOutcome RenderNote(SynthLibrary& library, const std::string& folder, const NotePlan& plan,
                         SampleSink& sink) {
  DroneBuffer drone;
  if (std::string error =
          Load(library, folder, plan.tableFile, plan.droneFile, plan.instrument, drone);
      !error.empty()) {
    return Failure(std::move(error));
  }
  std::vector<int16_t> play(kPlayBufferSamples);
  const int32_t count =
      library.dwrbin32(plan.script.data(), play.data(), kRenderBytes, drone.Samples(), kRate,
                       plan.instrument, plan.droneWeight, 0);
  if (count < 0) return Failure(RenderError(count));
  const auto samples = std::min(static_cast<std::size_t>(count), play.size());
  ApplyEdgeFades(std::span(play).first(samples));
  std::string error;
  if (!sink.Accept(std::span(play).first(samples), &error)) return Failure(std::move(error));
  // The lead-in rest and the note, as long as the script asks for.
  const int64_t asked = SamplesFor(plan.script[1]) + SamplesFor(plan.script[5]);
  return {true, {}, static_cast<int64_t>(samples) < asked};
}

int64_t PlannedSamples(const NotePlan& plan) {
  const int64_t asked = SamplesFor(plan.script[1]) + SamplesFor(plan.script[5]);
  return std::min<int64_t>(asked, kRenderBytes / 2);
}

int64_t PlannedSamples(const TamburaPlan& plan) {
  const int64_t phrases = plan.centiseconds / kTamburaPhraseCs;
  return phrases * SamplesFor(kTamburaPhraseCs) + SamplesFor(plan.centiseconds % kTamburaPhraseCs);
}

RenderOutcome RenderTambura(SynthLibrary& library, const std::string& folder,
                            const TamburaPlan& plan, SampleSink& sink, ProgressReport* progress) {
  if (plan.living) return RenderLivingTambura(plan, sink, progress);
  DroneBuffer drone;
  if (std::string error =
          Load(library, folder, plan.tableFile, plan.droneFile, plan.instrument, drone);
      !error.empty()) {
    return Failure(std::move(error));
  }
  std::vector<int16_t> play(kPlayBufferSamples);
  int64_t csLeft = plan.centiseconds;
  int64_t done = 0;  // samples of the play already rendered
  while (csLeft > 0) {
    const auto cs = static_cast<int16_t>(std::min<int64_t>(csLeft, kTamburaPhraseCs));
    const DroneScriptWords script = MakeDroneScript(cs);
    const int32_t count =
        library.dwrbin32(script.data(), play.data(), kRenderBytes, drone.Samples(), kRate,
                         plan.instrument, kTamburaWeight, 0);
    if (count < 0) return Failure(RenderError(count));
    // Whole phrases are summed exactly: 400 cs is 44100 samples, so the
    // phrases add up to what one phrase of the whole length would give.
    const auto samples = std::min(static_cast<std::size_t>(count), play.size());
    ApplyEdgeFades(std::span(play).first(samples), done, SamplesFor(plan.centiseconds));
    std::string error;
    if (!sink.Accept(std::span(play).first(samples), &error)) return Failure(std::move(error));
    csLeft -= cs;
    done += static_cast<int64_t>(samples);
    if (progress != nullptr) {
      progress->Done(SamplesFor(plan.centiseconds - csLeft), SamplesFor(plan.centiseconds));
    }
  }
  return {true, {}, false};
}

}  // namespace nadavex::render
