#pragma once

#include <cstdint>
#include <string>

#include "music/sruthis.h"
#include "sound/tambura_drone.h"
#include "tuning/control_plays.h"
#include "tuning/tuning_options.h"

namespace nadavex::render {

// A phrase and an exercise are tracks of many notes in a raga.
enum class RenderMode { kNote, kTambura, kPhrase, kExercise };
// The instrument and drone volume are the main window's own options.
using InstrumentChoice = InstrumentOption;
enum class NamedNote { kSa, kGa, kMa, kPa, kUpperSa };
using DroneVolume = DroneVolumeOption;

// The note to render: one of the main window's notes over Sa, or a
// frequency given in Hz (played as given on either instrument).
struct NoteChoice {
  bool named = true;
  NamedNote name = NamedNote::kSa;
  float hz = 0.0f;
};

// Sruthi options in the main window's order, C (index 0) to G (index 4).
inline constexpr int kSruthiE = music::kStartSruthi;
// The program's play buttons and its Play Tambura, in centiseconds.
inline constexpr int16_t kDefaultNoteCs = kPlayButtonCs;
inline constexpr int32_t kDefaultTamburaCs = kTamburaCs;
// A phrase's notes, as long as the step buttons play.
inline constexpr int16_t kDefaultPhraseNoteCs = kStepButtonCs;
inline constexpr int32_t kDefaultBpm = 60;

// One command line, checked: every value is in range.
struct RenderRequest {
  RenderMode mode = RenderMode::kNote;
  int sruthi = kSruthiE;
  InstrumentChoice instrument = InstrumentChoice::kVeena;
  NoteChoice note;
  int16_t durationCs = kDefaultNoteCs;
  DroneVolume drone = DroneVolume::kOff;
  int32_t tamburaCs = kDefaultTamburaCs;
  double tamburaSaHz = 0.0;   // --sa; 0: the sruthi's Sa
  double tamburaCents = 0.0;  // --cents, a fine-tune of that Sa
  // A phrase or an exercise, in a raga; the names and texts as given, read
  // against the raga catalogue when the track is planned.
  std::string raga;
  std::string phrase;
  std::string exercise;
  int16_t phraseNoteCs = kDefaultPhraseNoteCs;
  int32_t bpm = kDefaultBpm;
  int speed = 1;
  bool talaClicks = true;
  // --tuning, --cycle-seconds, --jawari: the living drone's setup.
  sounds::TamburaSetup tamburaSetup;
  std::string outputPath;
};

}  // namespace nadavex::render
