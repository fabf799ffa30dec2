#pragma once

#include <cstdint>
#include <vector>

#include "practice/varisai/take.h"

namespace nadavex::testing {

// What the generated singer does with one written swara.
struct SungSwara {
  double centsOff = 0.0;      // sung this far from the just ratio
  double shiftSeconds = 0.0;  // enters this far after its grid place (before: negative)
  bool leftOut = false;       // silence over its place
  double holdSeconds = 0.0;   // runs on this far past the next swara's place
};

// The generated voice: harmonics falling as 1/k, vibrato, a raised-cosine
// glide centred on each entry, a short dip in level just before an entry
// that follows a sung swara (the syllable's consonant), the tambura drone at
// Sa below the voice and white noise.
struct VarisaiVoice {
  double saHz = 146.83;
  double vibratoCents = 20.0;  // peak
  double vibratoHz = 5.5;
  // A singer's vibrato is not a clock: its rate wanders slowly up to this far
  // either side of `vibratoHz`, over a sway of `vibratoSwaySeconds`, and its
  // depth by this share of `vibratoCents` over a sway of its own.
  double vibratoRateSwayHz = 0.3;
  double vibratoDepthSway = 0.15;
  double vibratoSwaySeconds = 7.0;
  // 0: the vibrato runs on through every note; more: it grows in over this
  // long after each entry, as a singer's vibrato settles on a held note.
  double vibratoGrowSeconds = 0.0;
  double glideSeconds = 0.04;
  double dipDb = 15.0;
  double dipSeconds = 0.04;
  double snrDb = 20.0;
  bool drone = true;
  double droneDbBelow = 12.0;
  double level = 0.25;
  double tailSeconds = 0.5;
  std::uint64_t seed = 1;
};

// What was sung for each written swara.
struct SungTruth {
  double shiftSeconds = 0.0;  // its entry against its grid place
  double cents = 0.0;         // median of the sung pitch over its steady part, from the just ratio
  double centreCents = 0.0;   // the same with the vibrato taken out: the pitch it swings about
  bool leftOut = false;
};

struct SungTake {
  std::vector<std::int16_t> samples;  // 44100 Hz
  std::vector<SungTruth> truth;
};

SungTake SingVarisai(const std::vector<varisai::ExpectedSwara>& swaras,
                     const std::vector<SungSwara>& sung, const VarisaiVoice& voice);

// The take through the program's aubio detector, timed on the take's clock.
std::vector<varisai::SungFrame> DetectFrames(const std::vector<std::int16_t>& samples);

// A singer's usual slips for `count` swaras: entries jittered evenly within
// ±`jitterSeconds`, `offShare` of the swaras sung 25 cents sharp or flat and
// `leftOutShare` left out (never the first, nor two in a row).
std::vector<SungSwara> SlipsOf(std::size_t count, std::uint64_t seed, double jitterSeconds = 0.03,
                               double offShare = 0.1, double leftOutShare = 0.04);

}  // namespace nadavex::testing
