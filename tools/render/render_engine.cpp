#include "render_engine.h"

#include <algorithm>
#include <vector>

#include "edge_fades.h"
#include "gamasynth.h"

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
                            const TamburaPlan& plan, SampleSink& sink) {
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
  }
  return {true, {}, false};
}

}  // namespace nadavex::render
