#pragma once

#include <cstdint>
#include <string>

#include "control_plays.h"
#include "tambura_drone.h"

namespace nadavex::render {

enum class RenderMode { kNote, kTambura };
enum class InstrumentChoice { kVeena, kFlute };
enum class NamedNote { kSa, kGa, kMa, kPa, kUpperSa };
enum class DroneVolume { kOff, kMedium, kHigh };

// The note to render: one of the main window's notes over Sa, or a
// frequency given in Hz (played as given on either instrument).
struct NoteChoice {
  bool named = true;
  NamedNote name = NamedNote::kSa;
  float hz = 0.0f;
};

// Sruthi options in the main window's order, C (index 0) to G (index 4).
inline constexpr int kSruthiE = 2;
// The program's play buttons and its Play Tambura, in centiseconds.
inline constexpr int16_t kDefaultNoteCs = kPlayButtonCs;
inline constexpr int32_t kDefaultTamburaCs = kTamburaCs;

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
  // --tuning, --cycle-seconds, --jawari: the living drone's setup.
  sounds::TamburaSetup tamburaSetup;
  std::string outputPath;
};

}  // namespace nadavex::render
