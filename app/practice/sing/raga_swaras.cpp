/*
 * Places a raga's swaras in octaves and compares them with pitches in cents over Sa. A swara here
 * is a name plus an octave, and its cents come from the music library, so listing, nearest-swara
 * search and choice matching share one scale. The ratio text works on whole numbers instead, to
 * stay exact.
 */
#include "practice/sing/raga_swaras.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "music/cents.h"

namespace nadavex::sing {

std::vector<music::Swara> SwarasBetween(const music::Raga& raga, double lowestCents,
                                        double highestCents) {
  const std::vector<music::Swara> own = music::SwarasOf(raga);
  // Floor, not truncation: -300 cents lies in octave -1, and truncating to 0 would leave out the
  // swaras below Sa.
  const int lowestOctave = static_cast<int>(std::floor(lowestCents / music::kCentsPerOctave));
  const int highestOctave = static_cast<int>(std::floor(highestCents / music::kCentsPerOctave));
  std::vector<music::Swara> shown;
  for (int octave = lowestOctave; octave <= highestOctave; ++octave) {
    for (const music::Swara& s : own) {
      const music::Swara placed{s.name, octave};
      const double cents = music::CentsOverSa(placed);
      if (cents >= lowestCents && cents <= highestCents) shown.push_back(placed);
    }
  }
  return shown;
}

std::vector<music::Swara> TargetSwaras(const music::Raga& raga) {
  std::vector<music::Swara> targets = music::SwarasOf(raga);
  targets.push_back({music::SwaraNamed("S").name, 1});
  return targets;
}

NearestSwara FindNearestSwara(const music::Raga& raga, double cents) {
  // The raga's swaras in the pitch's octave and the octaves either side:
  // the nearest lies among them whatever gaps the raga leaves.
  const int octave = static_cast<int>(std::floor(cents / music::kCentsPerOctave));
  NearestSwara best;
  double bestDistance = INFINITY;
  // At 1190 cents the octave is 0, yet the upper Sa at 1200 is nearest, with an offset of -10. The
  // strict comparison below keeps the lower swara on a tie.
  for (int o = octave - 1; o <= octave + 1; ++o) {
    for (const music::Swara& s : music::SwarasOf(raga)) {
      const music::Swara placed{s.name, o};
      const double off = cents - music::CentsOverSa(placed);
      if (std::abs(off) < bestDistance) {
        bestDistance = std::abs(off);
        best = {placed, off};
      }
    }
  }
  return best;
}

// Matches by position rather than name, so R2 finds a choice written G1. Only when no choice has
// that position and octave does the distance in cents decide.
std::size_t ClosestChoice(const std::vector<music::Swara>& choices, const music::Swara& wanted) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (music::PositionOf(choices[i]) == music::PositionOf(wanted) &&
        choices[i].octave == wanted.octave) {
      return i;
    }
  }
  return ClosestChoice(choices, music::CentsOverSa(wanted));
}

// On equal distances the earlier choice stays.
std::size_t ClosestChoice(const std::vector<music::Swara>& choices, double cents) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < choices.size(); ++i) {
    if (std::abs(music::CentsOverSa(choices[i]) - cents) <
        std::abs(music::CentsOverSa(choices[best]) - cents)) {
      best = i;
    }
  }
  return best;
}

std::string RatioText(const music::Swara& swara) {
  const music::Swarasthana& place =
      music::kSwarasthanas.at(static_cast<std::size_t>(music::PositionOf(swara)));
  long num = place.num;
  long den = place.den;
  (swara.octave >= 0 ? num : den) <<= std::abs(swara.octave);
  const long common = std::gcd(num, den);
  num /= common;
  den /= common;
  return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

}  // namespace nadavex::sing
