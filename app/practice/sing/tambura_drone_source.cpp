// The tambura as a drone source: today one generated cycle, looped (it wraps
// seamlessly).
#include <vector>

#include "drone_source.h"
#include "tambura_drone.h"

namespace nadavex::sing {
namespace {

class LoopedTambura : public DroneSource {
 public:
  LoopedTambura(double saHz, std::uint64_t seed) : cycle_(sounds::makeTamburaDrone(saHz, seed)) {}

  void render(std::int16_t* out, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      out[i] = cycle_[next_];
      next_ = (next_ + 1) % cycle_.size();
    }
  }

 private:
  std::vector<std::int16_t> cycle_;
  std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<DroneSource> makeTamburaDroneSource(double saHz, std::uint64_t seed) {
  return std::make_unique<LoopedTambura>(saHz, seed);
}

}  // namespace nadavex::sing
