// The flute's wave tables: a soft-onset tone of three
// harmonics, in five stages (silent onset, sustain, release, late release,
// silent end) that the renderer times from each note's length.
#pragma once

#include "playback/note_rules/note_rules.h"
#include "sounds/tbn_file.h"

namespace nadavex::sounds {

inline constexpr int kFluteStages = 5;
inline constexpr int kFluteHarmonics = 3;  // 3 x 1570 Hz stays below 5000 Hz
inline constexpr int kFluteSetPlayed = kOtherInstrumentSet;

// RMS of the sustained tone (stage 1) in 16-bit units.
double FluteSustainRms();

// 11 sets, all the same: the program plays set 3 at every pitch.
WaveTableFile MakeFluteTables();

}  // namespace nadavex::sounds
