/*
 * Works out the frequency, length, instrument and files that a press of a playing control asks
 * for. PlayOfControl fills a local TuningState just for its sruthi tables, reads the Sa text and
 * drone file from them, then derives Sa, the target and the control's own note through the smaller
 * functions. It takes the tuned note to be Sa, while the step functions accept any tuned
 * frequency. Frequency sums run in double and are narrowed to float at the end.
 */
#include "tuning/control_plays.h"

#include <cmath>

#include "music/just_swaras.h"
#include "tuning/number_text.h"
#include "tuning/tuning_state.h"

namespace nadavex {
namespace {

// Small steps snap onto the target's fraction only when closer than this.
constexpr float kSnapRangeHz = 10.0f;

}  // namespace

TargetNote TargetNoteOf(TargetNoteOption option) {
  // Starting from the upper Sa covers kUpperSa as well as a value outside the enumeration.
  int swara = music::kUpperSaIndex;
  switch (option) {
    case TargetNoteOption::kGa:
      swara = music::kGaIndex;
      break;
    case TargetNoteOption::kMa:
      swara = music::kMaIndex;
      break;
    case TargetNoteOption::kPa:
      swara = music::kPaIndex;
      break;
    case TargetNoteOption::kUpperSa:
      break;
  }
  const music::JustSwara& note = music::kJustSwaras[static_cast<std::size_t>(swara)];
  // The window names the upper Sa as it names Sa.
  const char* name =
      swara == music::kUpperSaIndex ? music::kJustSwaras[music::kSaIndex].name : note.name;
  return {static_cast<int16_t>(note.num), static_cast<int16_t>(note.den), name};
}

int32_t DroneVolOf(DroneVolumeOption option) {
  switch (option) {
    case DroneVolumeOption::kOff:
      return kDroneVolOff;
    case DroneVolumeOption::kMedium:
      return kDroneVolHalf;
    case DroneVolumeOption::kHigh:
      break;
  }
  return kDroneVolOn;
}

int32_t InstrumentNumberOf(InstrumentOption option) {
  // Whatever is not the veena counts as the flute; TableFileOf makes the same test, so number and
  // wave table stay matched.
  return option == InstrumentOption::kVeena ? kInstrumentVeena : kInstrumentFlute;
}

const char* TableFileOf(InstrumentOption option) {
  return option == InstrumentOption::kVeena ? kVeenaTableFile : kFluteTableFile;
}

float SaFreqOf(const std::string& sruthiFreq, int32_t instrument) {
  const double f = ReadDecimal(sruthiFreq);
  // A text of "130.8" gives 130.8 Hz on the veena and 523.2 Hz on the flute. A text without digits
  // gives 0.
  return static_cast<float>(instrument == kInstrumentVeena ? f : f * kFluteSaFactor);
}

float UpperSaOf(float sa) {
  return static_cast<float>(static_cast<double>(sa) * 2);
}

float CoarseStepOf(float tuned, int hz) {
  return static_cast<float>(static_cast<double>(tuned) + hz);
}

float SmallStepOf(float tuned, float target, int direction) {
  // The step comes first, so the distance and the direction test below are measured from where the
  // step lands.
  const float stepped = CoarseStepOf(tuned, direction * kSmallStepHz);
  const double from = stepped;
  const double to = target;
  // d > 0 while the tuned note has not yet reached the target in the
  // direction of the step.
  const float d = static_cast<float>(direction > 0 ? to - from : from - to);
  const bool approaching = direction > 0 ? to > from : from > to;
  // A whole-hertz distance means the fractions already agree, so the plain step is kept. A step
  // that lands on the target or beyond it is not approaching and is kept too.
  if (d < kSnapRangeHz && approaching && std::floor(static_cast<double>(d)) != d) {
    // Keep the whole hertz, take the target's fraction of a hertz.
    return static_cast<float>((std::floor(from) + to) - std::floor(to));
  }
  return stepped;
}

ControlPlay PlayOfControl(const TuningChoice& choice, PlayControl control) {
  TuningState lists;
  SetSruthiLists(lists);
  SetSruthiFreqs(lists);
  const bool known = choice.sruthi >= 0 && choice.sruthi < kSruthiCount;
  // The range is tested before the cast, because a negative index would turn into a huge unsigned
  // one.
  const auto sruthi = static_cast<std::size_t>(known ? choice.sruthi : 2);

  ControlPlay play;
  play.instrument = InstrumentNumberOf(choice.instrument);
  play.droneVol = DroneVolOf(choice.droneVolume);
  play.droneFile = lists.DroneFiles[sruthi];
  play.tableFile = TableFileOf(choice.instrument);
  // The instrument's octave enters here, and the target, the upper Sa and the steps all follow
  // from this value.
  const float sa = SaFreqOf(lists.SruthiFreqs[sruthi], play.instrument);
  const TargetNote note = TargetNoteOf(choice.target);
  const float target = TargetOf(sa, note.ratioNum, note.ratioDen);
  // The choices leave the tuned note on Sa.
  const float tuned = sa;
  // The six step controls keep this length; the other cases replace it.
  play.dur = kStepButtonCs;
  switch (control) {
    case PlayControl::cmdSa:
    case PlayControl::cmdNote:
      play.freq = tuned;
      play.dur = kPlayButtonCs;
      break;
    case PlayControl::cmdCorrect:
      play.freq = target;
      play.dur = kPlayButtonCs;
      break;
    case PlayControl::cmdThaara:
      play.freq = UpperSaOf(sa);
      play.dur = kPlayButtonCs;
      break;
    case PlayControl::cmdUL:
      play.freq = CoarseStepOf(tuned, kLargeStepHz);
      break;
    case PlayControl::cmdUM:
      play.freq = CoarseStepOf(tuned, kMediumStepHz);
      break;
    case PlayControl::cmdUS:
      play.freq = SmallStepOf(tuned, target, 1);
      break;
    case PlayControl::cmdDL:
      play.freq = CoarseStepOf(tuned, -kLargeStepHz);
      break;
    case PlayControl::cmdDM:
      play.freq = CoarseStepOf(tuned, -kMediumStepHz);
      break;
    case PlayControl::cmdDS:
      play.freq = SmallStepOf(tuned, target, -1);
      break;
    case PlayControl::cmdTambura:
      play.freq = 0.0f;
      play.dur = kTamburaCs;
      break;
  }
  return play;
}

}  // namespace nadavex
