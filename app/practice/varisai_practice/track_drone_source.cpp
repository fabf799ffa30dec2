/*
 * Streams the drone, scaled by its volume, with the track added sample by sample; once the track
 * runs out, the drone goes on alone.
 */
#include "practice/varisai_practice/track_drone_source.h"

#include <algorithm>
#include <cmath>

namespace nadavex::varisai {

TrackDroneSource::TrackDroneSource(std::unique_ptr<sing::DroneSource> drone,
                                   std::vector<std::int16_t> track, double droneVolume)
    : drone_(std::move(drone)), track_(std::move(track)), droneVolume_(droneVolume) {}

void TrackDroneSource::Render(std::int16_t* out, std::size_t count) {
  // Zeros stand in for the drone when there is none.
  block_.assign(count, 0);
  if (drone_) drone_->Render(block_.data(), count);
  // Read once, so a volume change takes effect from the next block.
  const double gain = droneVolume_;
  std::size_t at = next_;
  for (std::size_t i = 0; i < count; ++i, ++at) {
    const double track = at < track_.size() ? track_[at] : 0.0;
    out[i] = static_cast<std::int16_t>(
        std::lround(std::clamp(gain * block_[i] + track, -32768.0, 32767.0)));
  }
  next_ = at;
}

}  // namespace nadavex::varisai
