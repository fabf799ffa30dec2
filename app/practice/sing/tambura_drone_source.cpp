// The tambura as a drone source: the living tambura, cycle after cycle with
// small variations, so a long session never hears the same cycle twice.
#include "practice/sing/drone_source.h"
#include "sound/living_tambura.h"

namespace nadavex::sing {
namespace {

class LivingTamburaSource : public DroneSource {
 public:
  LivingTamburaSource(double saHz, std::uint64_t seed, const sounds::TamburaSetup& setup)
      : tambura_(saHz, seed, setup) {}

  void Render(std::int16_t* out, std::size_t count) override { tambura_.Render(out, count); }

 private:
  sounds::LivingTambura tambura_;
};

}  // namespace

std::unique_ptr<DroneSource> MakeTamburaDroneSource(double saHz, std::uint64_t seed) {
  return MakeTamburaDroneSource(saHz, seed, sounds::TamburaSetup{});
}

std::unique_ptr<DroneSource> MakeTamburaDroneSource(double saHz, std::uint64_t seed,
                                                    const sounds::TamburaSetup& setup) {
  return std::make_unique<LivingTamburaSource>(saHz, seed, setup);
}

}  // namespace nadavex::sing
