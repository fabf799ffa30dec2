// The drone with a practice track laid over it from its start: what the
// drone's output plays during Listen (notes and clicks) and Sing (clicks).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "practice/sing/drone_source.h"

namespace nadavex::varisai {

// The track begins with the first block, so the output's first sample is
// the track's first: the output's stamp of its first sample heard is the
// moment the track began to sound.
class TrackDroneSource : public sing::DroneSource {
 public:
  // `drone` may be null (no drone); the track is at the drone's rate.
  TrackDroneSource(std::unique_ptr<sing::DroneSource> drone, std::vector<std::int16_t> track,
                   double droneVolume);

  void Render(std::int16_t* out, std::size_t count) override;
  // 0 to 1; the track keeps its own level.
  void SetDroneVolume(double volume) { droneVolume_ = volume; }
  // Samples of the track already handed out.
  std::size_t Played() const { return next_; }

 private:
  std::unique_ptr<sing::DroneSource> drone_;
  std::vector<std::int16_t> track_;
  std::vector<std::int16_t> block_;
  std::atomic<double> droneVolume_;
  std::atomic<std::size_t> next_{0};
};

}  // namespace nadavex::varisai
