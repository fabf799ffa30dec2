#pragma once

#include <string>

namespace nadavex::alsa {

// What an ALSA error code (negative errno) means for the person at the
// microphone or the speakers, as a clause to follow a colon: "the device is
// gone (unplugged, switched off or taken away by the sound server)". Codes
// without words of their own give ALSA's own text.
std::string AlsaErrorWords(int err);

}  // namespace nadavex::alsa
