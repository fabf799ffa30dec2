// The drone with a practice track laid over it from its start: what the
// drone's output plays during Listen (notes and clicks) and Sing (clicks).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drone_source.h"

namespace nadavex::varisai {

class TrackDroneSource : public sing::DroneSource {
 public:
  // `drone` may be null (no drone); the track is at the drone's rate.
  TrackDroneSource(std::unique_ptr<sing::DroneSource> drone, std::vector<std::int16_t> track,
                   double droneVolume, std::function<double()> clock = nullptr);

  void Render(std::int16_t* out, std::size_t count) override;
  // 0 to 1; the track keeps its own level.
  void SetDroneVolume(double volume) { droneVolume_ = volume; }
  // Samples of the track already handed out.
  std::size_t Played() const { return next_; }
  // The clock's time when the track's first sample went to the output, or
  // a negative one before. The output plays on from there at its rate, so
  // the track's moment t sounds at this time + t on that clock.
  double StartedAt() const { return startedAt_; }

 private:
  std::unique_ptr<sing::DroneSource> drone_;
  std::vector<std::int16_t> track_;
  std::vector<std::int16_t> block_;
  std::atomic<double> droneVolume_;
  std::atomic<std::size_t> next_{0};
  std::function<double()> clock_;
  std::atomic<double> startedAt_{-1.0};
};

}  // namespace nadavex::varisai
