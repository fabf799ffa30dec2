#include "playback/silent_drone.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "gamasynth.h"
#include "playback/wav_header/wav_header.h"

namespace nadavex {
namespace {

// As long as sil.wav: one four-second tambura cycle of 16-bit samples.
constexpr uint32_t kRate = GAMASYNTH_SAMPLE_RATE;
constexpr uint32_t kSilentDataBytes = 2 * 4 * kRate;
constexpr uint32_t kWaveHeaderBytes = wav::kHeaderBytes;
static_assert(kSilentDataBytes <= GAMASYNTH_DRONE_MAX_BYTES, "the loader takes the whole silence");

}  // namespace

SilentDrone::~SilentDrone() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SilentDrone::Path() {
  if (fd_ < 0) {
    int fd = ::memfd_create("nadavex-silence", MFD_CLOEXEC);
    if (fd < 0) return {};
    // A proper recording's header, though the loader skips it unread.
    const auto header = wav::Header16Mono(kSilentDataBytes / 2, kRate);
    // ftruncate fills the data part with zeros.
    if (::ftruncate(fd, kWaveHeaderBytes + kSilentDataBytes) != 0 ||
        ::pwrite(fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size())) {
      ::close(fd);
      return {};
    }
    fd_ = fd;
  }
  return "/proc/self/fd/" + std::to_string(fd_);
}

}  // namespace nadavex
