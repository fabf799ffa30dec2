/*
 * Builds the targets a round can ask for, either from the main window's four options or from a
 * raga's swaras. Both paths fill the same RoundTarget with a ratio, names and swara notation; a
 * raga target also carries the raga's name. Ratios are compared by value, so unreduced ones still
 * match.
 */
#include "practice/ear_test/round_target.h"

#include <array>

#include "tuning/control_plays.h"

namespace nadavex {

namespace {

constexpr std::array<TargetNoteOption, 4> kMainWindowOptions = {
    TargetNoteOption::kGa, TargetNoteOption::kMa, TargetNoteOption::kPa,
    TargetNoteOption::kUpperSa};

bool SameRatio(int num, int den, int otherNum, int otherDen) {
  // Cross-multiplying avoids division: 6/4 and 3/2 both give 12. The products are long long so
  // that large int terms do not overflow.
  return static_cast<long long>(num) * otherDen == static_cast<long long>(otherNum) * den;
}

// The swara on the place of num/den in the middle or upper octave; where
// two names share the place, the first of the sixteen (R2 before G1).
music::Swara SwaraOfRatio(int num, int den) {
  for (int octave = 0; octave <= 1; ++octave) {
    for (std::size_t n = 0; n < music::kSwaraNames.size(); ++n) {
      const auto& place =
          music::kSwarasthanas[static_cast<std::size_t>(music::kSwaraNames[n].position)];
      // Shifting the numerator by the octave doubles it for the upper one, so 3/2 is compared as
      // 6/2. The middle octave is searched first.
      if (SameRatio(num, den, place.num << octave, place.den)) {
        return {static_cast<int>(n), octave};
      }
    }
  }
  return {};
}

}  // namespace

RoundTarget MainWindowTarget(TargetNoteOption option) {
  const TargetNote note = TargetNoteOf(option);
  const music::Swara swara = SwaraOfRatio(note.ratioNum, note.ratioDen);
  return {
      note.ratioNum, note.ratioDen, note.name, music::FormatSwara(swara), SwaraFullName(swara), ""};
}

std::optional<TargetNoteOption> MainWindowOptionOf(int num, int den) {
  for (TargetNoteOption option : kMainWindowOptions) {
    const TargetNote note = TargetNoteOf(option);
    if (SameRatio(num, den, note.ratioNum, note.ratioDen)) return option;
  }
  return std::nullopt;
}

RoundTarget RagaTarget(const music::Raga& raga, const music::Swara& swara) {
  const auto& place = music::kSwarasthanas[static_cast<std::size_t>(music::PositionOf(swara))];
  RoundTarget target;
  // Going up doubles the numerator and going down the denominator, which keeps both whole. The
  // result is not reduced: 3/2 one octave up is 6/2. The sign checks keep the shift count from
  // being negative.
  target.num = swara.octave > 0 ? place.num << swara.octave : place.num;
  target.den = swara.octave < 0 ? place.den << -swara.octave : place.den;
  target.swara = music::FormatSwara(swara);
  target.name = target.swara;
  target.fullName = SwaraFullName(swara);
  target.raga = raga.name;
  return target;
}

std::vector<RoundTarget> RagaTargets(const music::Raga& raga) {
  std::vector<RoundTarget> targets;
  for (const music::Swara& swara : music::SwarasOf(raga)) {
    // Position 0 is Sa itself; the upper Sa, name 0 in octave 1, is appended after the loop
    // instead and so comes last.
    if (music::PositionOf(swara) != 0) targets.push_back(RagaTarget(raga, swara));
  }
  targets.push_back(RagaTarget(raga, {0, 1}));
  return targets;
}

std::string SwaraFullName(const music::Swara& swara) {
  std::string name = music::kSwaraNames[static_cast<std::size_t>(swara.name)].fullName;
  if (swara.octave > 0) return "tara " + name;
  if (swara.octave < 0) return "mandra " + name;
  return name;
}

}  // namespace nadavex
