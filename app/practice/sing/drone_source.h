#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace nadavex::sounds {
struct TamburaSetup;
}

namespace nadavex::sing {

inline constexpr unsigned kDroneRate = 11025;

// An endless drone: each call fills the next samples at kDroneRate.
class DroneSource {
 public:
  virtual ~DroneSource() = default;
  virtual void Render(std::int16_t* out, std::size_t count) = 0;
};

// The tambura drone in `saHz`, of the drone files' setup or of `setup` (the
// first string's tuning, the cycle's length and the jawari).
std::unique_ptr<DroneSource> MakeTamburaDroneSource(double saHz, std::uint64_t seed);
std::unique_ptr<DroneSource> MakeTamburaDroneSource(double saHz, std::uint64_t seed,
                                                    const sounds::TamburaSetup& setup);

}  // namespace nadavex::sing
