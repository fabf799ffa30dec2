#include "silent_drone.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "gamasynth.h"

namespace nadavex {
namespace {

// As long as sil.wav: one four-second tambura cycle of 16-bit samples.
constexpr uint32_t kRate = GAMASYNTH_SAMPLE_RATE;
constexpr uint32_t kSilentDataBytes = 2 * 4 * kRate;
constexpr uint32_t kWaveHeaderBytes = GAMASYNTH_DRONE_HEADER_BYTES;
static_assert(kSilentDataBytes <= GAMASYNTH_DRONE_MAX_BYTES, "the loader takes the whole silence");

void PutLe(std::array<uint8_t, kWaveHeaderBytes>& out, std::size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A canonical header of a mono 16-bit PCM wave file. The loader skips it
// unread; it is written so that the file is a proper recording all the same.
std::array<uint8_t, kWaveHeaderBytes> SilentHeader() {
  std::array<uint8_t, kWaveHeaderBytes> h{
      'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0,   0,   0, 0, 0, 0,
      0,   0,   0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  PutLe(h, 4, 36 + kSilentDataBytes, 4);
  PutLe(h, 16, 16, 4);         // fmt chunk size
  PutLe(h, 20, 1, 2);          // PCM
  PutLe(h, 22, 1, 2);          // mono
  PutLe(h, 24, kRate, 4);      // samples per second
  PutLe(h, 28, kRate * 2, 4);  // bytes per second
  PutLe(h, 32, 2, 2);          // block align
  PutLe(h, 34, 16, 2);         // bits per sample
  PutLe(h, 40, kSilentDataBytes, 4);
  return h;
}

}  // namespace

SilentDrone::~SilentDrone() {
  if (fd_ >= 0) ::close(fd_);
}

std::string SilentDrone::Path() {
  if (fd_ < 0) {
    int fd = ::memfd_create("nadavex-silence", MFD_CLOEXEC);
    if (fd < 0) return {};
    auto header = SilentHeader();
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
