#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data_files.h"
#include "gamasynth.h"

namespace nadavex {

// Number of sruthi options (C to G kattai), one drone recording each;
// SruthiFreqs holds two more entries that no option uses.
inline constexpr int kSruthiCount = static_cast<int>(data_files::kDrones.size());
inline constexpr int kSruthiFreqCount = 7;

// Instrument numbers handed to the synthesis library.
inline constexpr int32_t kInstrumentVeena = GAMASYNTH_INSTRUMENT_VEENA;
inline constexpr int32_t kInstrumentFlute = GAMASYNTH_INSTRUMENT_FLUTE;

inline constexpr const char* kVeenaTableFile = data_files::kVeenaTables;
inline constexpr const char* kFluteTableFile = data_files::kFluteTables;

// What the user has chosen in the main window plus the tuned note. The field
// names are those the play driver and the window use; a play request's
// settings are Instrument, DroneVol, DroneFile and TableFile as they stand.
// A default-constructed state is empty: StartTuningState() (or the start-up
// steps below, in their order) gives the values the program starts with.
struct TuningState {
  float SaFreq = 0.0f;      // Hz; the sruthi's frequency, times 4 on the flute
  float TunedFreq = 0.0f;   // Hz; the note the step buttons move, unbounded
  float TargetFreq = 0.0f;  // Hz; SaFreq * RatioNum / RatioDen
  int32_t Instrument = 0;   // kInstrumentVeena or kInstrumentFlute
  int16_t NoteDur = 0;      // centiseconds, last duration set by a button
  std::string DroneFile;    // drone recording of the chosen sruthi
  int32_t DroneVol = 0;     // drone weight for notes: a kDroneVol* of play_constants.h
  std::array<std::string, kSruthiCount> DroneFiles;
  std::array<std::string, kSruthiCount> SruthiNames;
  std::array<std::string, kSruthiFreqCount> SruthiFreqs;  // decimal texts, "."
  int16_t RatioNum = 0;                                   // target note's ratio over Sa
  int16_t RatioDen = 1;
  std::string TableFile;  // wave-table file of the instrument

  bool operator==(const TuningState&) const = default;
};

// SaFreq * RatioNum / RatioDen in double precision, rounded to single.
float TargetOf(float saFreq, int16_t ratioNum, int16_t ratioDen);

// The start-up steps that touch the tuning state, in the order the start-up
// runs them (it interleaves its file and device checks between them).
void SetStartTableFile(TuningState& state);     // TableFile
void SetStartTuningValues(TuningState& state);  // ratio 3/2, Sa, tuned, target, veena, 70
void SetSruthiLists(TuningState& state);        // DroneFiles, SruthiNames
void SetSruthiFreqs(TuningState& state);        // SruthiFreqs
void SetStartDrone(TuningState& state);         // sruthi E's drone, drone off

// All of the above in order: sruthi E, veena, pa, drone off.
TuningState StartTuningState();

}  // namespace nadavex
