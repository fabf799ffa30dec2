#pragma once

#include <cstdint>
#include <string>

namespace nadavex::naming {

// A frequency ratio over Sa as a fraction, as the note renderer takes it.
struct Ratio {
  std::int64_t num = 1;
  std::int64_t den = 1;

  double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
  bool operator==(const Ratio&) const = default;
};

// The lowest and highest octave offsets a swara may carry (two marks).
inline constexpr int kLowestOctave = -2;
inline constexpr int kHighestOctave = 2;

// A swara the learner can be played and can answer. The caller supplies all
// of it from the raga model; this mode compares swaras by pitch only, so R2
// and G1 (one position) are the same answer.
struct AnswerSwara {
  int position = 0;  // swarasthana over Sa, 0 to 11
  int octave = 0;    // 0 the middle octave, 1 upper (S'), -1 lower (N3,)
  std::string name;  // as the learner reads it, octave mark included: "R2", "S'"
  Ratio ratio;       // over Sa, the octave included

  // Semitones over the middle Sa: one number per pitch.
  int PitchKey() const { return position + 12 * octave; }
  bool SamePitch(const AnswerSwara& other) const { return PitchKey() == other.PitchKey(); }
  bool operator==(const AnswerSwara&) const = default;
};

// Whether the swara's position and octave are ones this mode can hold.
inline bool IsValidSwara(const AnswerSwara& swara) {
  return swara.position >= 0 && swara.position < 12 && swara.octave >= kLowestOctave &&
         swara.octave <= kHighestOctave && swara.ratio.num > 0 && swara.ratio.den > 0;
}

}  // namespace nadavex::naming
