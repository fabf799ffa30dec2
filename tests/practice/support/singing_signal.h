#pragma once

#include <cstdint>
#include <vector>

namespace nadavex::testing {

// A singing-like test voice: a harmonic source with harmonics falling as
// 1/k, vibrato, a smoothed random pitch jitter, white noise at a chosen SNR
// and, optionally, the tambura drone mixed in below it.
struct SingingVoice {
  double hz = 220.0;
  double seconds = 2.0;
  double vibratoHz = 0.0;
  double vibratoCents = 0.0;  // peak deviation
  double jitterCents = 0.0;   // typical size of the slow random wander
  double snrDb = 200.0;       // noise below the voice (200: none)
  double droneSaHz = 0.0;     // 0: no drone
  double droneDbBelow = 12.0;
  double leadSilenceSeconds = 0.0;  // silence (noise and drone only) first
  double level = 0.25;              // peak of the fundamental, full scale 1
  std::uint64_t seed = 1;
};

// The voice's pitch in cents from `hz` at each sample (vibrato and jitter).
struct SingingSignal {
  std::vector<std::int16_t> samples;
  std::vector<float> centsOffset;  // per sample; 0 in the lead silence
  std::size_t onset = 0;           // first sample of the voice
};

SingingSignal MakeSingingVoice(const SingingVoice& voice, unsigned rate = 44100);

}  // namespace nadavex::testing
