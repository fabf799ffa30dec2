// The parts of libsamplerate a take calls, defined here so that the library
// is opened when the first take is kept, not at every start.
#include <samplerate.h>

#include "playback/dl/forward_to_library.h"

namespace {

nadavex::SystemLibraryOnDemand& Libsamplerate() {
  // One per process, as the library itself is.
  static nadavex::SystemLibraryOnDemand library("libsamplerate.so.0");
  return library;
}

// The library's own code for a converter it could not make.
constexpr int kCouldNotMake = 1;

}  // namespace

extern "C" SRC_STATE* src_new(int converter_type, int channels, int* error) {
  static const auto real = reinterpret_cast<decltype(&src_new)>(
      Libsamplerate().Function("src_new", reinterpret_cast<const void*>(&src_new)));
  if (real != nullptr) return real(converter_type, channels, error);
  if (error != nullptr) *error = kCouldNotMake;
  return nullptr;
}

NADAVEX_FORWARD(Libsamplerate(), SRC_STATE*, src_delete, (SRC_STATE * state), (state), nullptr)
NADAVEX_FORWARD(Libsamplerate(), int, src_process, (SRC_STATE * state, SRC_DATA* data),
                (state, data), kCouldNotMake)
