#pragma once

#include <cstdint>
#include <string>

#include "tuning/play_constants.h"
#include "tuning/tuning_options.h"

namespace nadavex {

// What the main window's controls play, as pure functions of the choices
// made: the tuning handlers compute their notes with these, and tools that
// render what a control would play call them directly.

// The flute plays two octaves above the sruthi's Sa.
inline constexpr int kFluteSaFactor = 4;
inline constexpr int kLargeStepHz = 48;
inline constexpr int kMediumStepHz = 9;
inline constexpr int kSmallStepHz = 1;  // before SmallStepOf's snap onto the target

// A target note: its ratio over Sa and the name its label shows.
struct TargetNote {
  int16_t ratioNum;
  int16_t ratioDen;
  const char* name;
};

TargetNote TargetNoteOf(TargetNoteOption option);
// The drone's weight under a note: kDroneVolOff, kDroneVolHalf or kDroneVolOn.
int32_t DroneVolOf(DroneVolumeOption option);
// The library's instrument number and the instrument's wave-table file.
int32_t InstrumentNumberOf(InstrumentOption option);
const char* TableFileOf(InstrumentOption option);
// The Sa of a sruthi whose frequency text is `sruthiFreq`, on `instrument`
// (a library instrument number).
float SaFreqOf(const std::string& sruthiFreq, int32_t instrument);
// The upper Sa, one octave above `sa`.
float UpperSaOf(float sa);
// `tuned` moved by a coarse step of `hz`.
float CoarseStepOf(float tuned, int hz);
// `tuned` moved by kSmallStepHz in `direction` (+1 or -1), snapping onto the
// target's fraction of a hertz when it approaches the target within 10 Hz.
float SmallStepOf(float tuned, float target, int direction);

// The controls that play.
enum class PlayControl {
  cmdSa,
  cmdNote,
  cmdCorrect,
  cmdThaara,
  cmdUL,
  cmdUM,
  cmdUS,
  cmdDL,
  cmdDM,
  cmdDS,
  cmdTambura,
};

// The choices a press depends on, as the window's options hold them.
struct TuningChoice {
  int sruthi = 2;  // optSruthi index, 0 (C) to 4 (G)
  InstrumentOption instrument = InstrumentOption::kVeena;
  TargetNoteOption target = TargetNoteOption::kPa;
  DroneVolumeOption droneVolume = DroneVolumeOption::kOff;
};

// The request one press makes of the play driver, the tuned note where the
// choices put it (on Sa). The tambura plays the drone alone: `freq` is 0,
// and the driver mixes it at its own weight whatever `droneVol` says.
struct ControlPlay {
  float freq = 0.0f;  // Hz
  int16_t dur = 0;    // centiseconds
  int32_t instrument = 0;
  int32_t droneVol = 0;
  std::string droneFile;
  std::string tableFile;

  bool operator==(const ControlPlay&) const = default;
};

// A sruthi index outside 0 to 4 is taken as sruthi E, the one the program
// starts with.
ControlPlay PlayOfControl(const TuningChoice& choice, PlayControl control);

}  // namespace nadavex
