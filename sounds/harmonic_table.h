// One period of a waveform built from harmonic amplitudes, for tables that
// the renderer reads with linear interpolation.
#ifndef NADAVEX_SOUNDS_HARMONIC_TABLE_H
#define NADAVEX_SOUNDS_HARMONIC_TABLE_H

#include <span>
#include <vector>

#include "tbn_file.h"

namespace nadavex::sounds {

// How much linear interpolation between table samples keeps of harmonic
// `harmonic` of a table of `length` samples: sinc^2(h / N).
double interpolationGain(int harmonic, int length);

// Sum of sines, all from phase 0 (so sample 0 is exactly 0 and tables with
// the same harmonics blend without cancelling). amplitudes[i] belongs to
// harmonic i + 1 and is the level wanted in the played sound: each one is
// divided by interpolationGain to undo the interpolation's droop.
std::vector<double> harmonicPeriod(std::span<const double> amplitudes, int length);

// RMS of the played sound for these harmonic amplitudes.
double harmonicRms(std::span<const double> amplitudes);

double peakOf(std::span<const double> samples);

// Rounds scale * samples to 16 bits (to nearest, clamped to the range).
Table quantise(std::span<const double> samples, double scale);

double dbToAmplitude(double db);

}  // namespace nadavex::sounds

#endif
