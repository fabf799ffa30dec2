// The phrase and exercise tracks, through the same note renderer as a note.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "render/render_engine.h"
#include "sound/living_tambura.h"

namespace nadavex::render {
namespace {

// Takes a 64-bit value so that sums beyond 16 bits arrive intact and are limited instead of
// wrapping: 40000 becomes 32767.
int16_t Clamped(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

std::string RenderSession::Load(const TrackPlan& plan) {
  return Load({plan.instrument, plan.tableFile, {}, MissingDrone::kPlaySilence});
}

int64_t PlannedSamples(const TrackPlan& plan) {
  return plan.samples;
}

// Builds the whole track's note, click and drone signals in memory, then mixes them block by block
// into the sink. A note that fails to render ends the work before the sink receives anything; a
// sink that refuses a block ends it midway. A plan of zero samples or fewer succeeds without
// calling the sink or the progress report.
RenderOutcome RenderSession::RenderTrack(const TrackPlan& plan, SampleSink& sink,
                                         ProgressReport* progress) {
  const auto total = static_cast<std::size_t>(std::max<int64_t>(plan.samples, 0));
  // The notes, each a play of its own at the drone's weight 0 (the note
  // alone), summed where a release meets the next note; the clicks apart.
  const auto sums = varisai::SumTrack(
      plan, [&](const TrackNote& note) -> nadavex::music::Outcome<std::vector<int16_t>> {
        std::span<int16_t> rendered;
        const RenderStatus status = varisai::RenderTrackNote(
            renderer_, note, plan.instrument, reinterpret_cast<const uint8_t*>(drone_.data()),
            play_, &rendered);
        if (!status.Ok()) {
          return nadavex::music::Outcome<std::vector<int16_t>>::Refused(
              "the note at " + std::to_string(note.start) + " samples: " + FaultText(status));
        }
        // Copied into a vector of its own, because every note is rendered with the same play_.
        return nadavex::music::Outcome<std::vector<int16_t>>::Of(
            {rendered.begin(), rendered.end()});
      });
  if (!sums.Ok()) return {false, sums.Error(), false};
  const std::vector<int32_t>& notes = sums.Value().notes;
  const std::vector<int32_t>& clicks = sums.Value().clicks;
  // Starts as silence, so a drone weight of 0 needs no separate path in the mix.
  std::vector<int16_t> drone(total, 0);
  if (plan.droneWeight > 0) {
    sounds::LivingTambura(plan.droneSaHz, kLivingTamburaSeed).Render(drone.data(), total);
    const int64_t fade = LivingFadeOutSamples(static_cast<int64_t>(total));
    // Here left runs from fade down to 1 and never reaches 0: with a fade of 4 samples the gains
    // are taken at 4, 3, 2 and 1.
    for (std::size_t i = total - static_cast<std::size_t>(fade); i < total; ++i) {
      const auto left = static_cast<int64_t>(total - i);
      drone[i] = static_cast<int16_t>(std::lround(LivingFadeGain(left, fade) * drone[i]));
    }
  }

  // The library's mix of a note over the drone, then the clicks on top.
  const int64_t weight = plan.droneWeight;
  std::vector<int16_t> block;
  for (std::size_t done = 0; done < total;) {
    const std::size_t n = std::min(total - done, kLivingBlockSamples);
    block.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = done + i;
      // A weighted average in 64 bits, so the products have room. At drone weight 0 it gives back
      // notes[k] unchanged. Both sums must hold at least total entries, as k runs up to total - 1.
      const int64_t mixed = (kNoteMixWeight * static_cast<int64_t>(notes[k]) + weight * drone[k]) /
                            (weight + kNoteMixWeight);
      // Clicks join after the division, so the drone's weight does not make them quieter; the sum
      // can then exceed 16 bits, hence the clamp.
      block[i] = Clamped(mixed + clicks[k]);
    }
    std::string error;
    if (!sink.Accept(block, &error)) return {false, std::move(error), false};
    done += n;
    if (progress != nullptr) {
      progress->Done(static_cast<int64_t>(done), static_cast<int64_t>(total));
    }
  }
  return {true, {}, false};
}

}  // namespace nadavex::render
