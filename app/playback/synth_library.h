#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// The two functions of the synthesis library that a play needs, bound at the
// first play request.
class SynthLibrary {
 public:
  virtual ~SynthLibrary() = default;

  // Binds the library if it is not bound yet. Returns an empty text when both
  // functions can be called, otherwise the message that names what is
  // missing; a later call tries again.
  virtual std::string Bind() = 0;

  // The library's loader and renderer, called only after a successful Bind.
  virtual int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                             int32_t instrument, int32_t debug) = 0;
  virtual int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                           const int16_t* droneBuf, int32_t rate, int32_t instrument,
                           int32_t droneWeight, int32_t debug) = 0;
};

}  // namespace nadavex
