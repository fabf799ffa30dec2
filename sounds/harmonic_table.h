// One period of a waveform built from harmonic amplitudes, for tables that
// the renderer reads with linear interpolation.
#pragma once

#include <span>
#include <vector>

#include "sound/sample_levels.h"
#include "sounds/tbn_file.h"

namespace nadavex::sounds {

// How much linear interpolation between table samples keeps of harmonic
// `harmonic` of a table of `length` samples: sinc^2(h / N).
double InterpolationGain(int harmonic, int length);

// Sum of sines from phase 0 or pi (so sample 0 is exactly 0, and tables
// with the same signs blend amplitudes without cancelling). amplitudes[i]
// belongs to harmonic i + 1 and is the level wanted in the played sound:
// each one is divided by interpolationGain to undo the interpolation's
// droop. signs[i] is +1 or -1; missing entries count as +1.
std::vector<double> HarmonicPeriod(std::span<const double> amplitudes, int length,
                                   std::span<const int> signs = {});

// Signs shared by the tables of one set (amplitudes per table, as above).
// All sines in phase pile up into a sawtooth-like edge at sample 0, the
// waveform's peak and a hard first step for every note. The signs chosen
// minimise the largest sample of any table plus six times the largest of
// the first table's samples `firstIndex` to `lastIndex` (where a note's
// first read lands: 80 f / 11025 for a note of f Hz). Up to 15 harmonics
// every choice is tried, and the lowest peak whose start stays 26 dB under
// it wins where there is one; above that, starting from all +1, one
// harmonic at a time is flipped while that lowers the cost. Deterministic:
// the same amplitudes always give the same signs.
std::vector<int> GentleStartSigns(const std::vector<std::vector<double>>& amplitudesPerTable,
                                  int length, int firstIndex = 1, int lastIndex = 3);

// The same sum with any phase: harmonic h is sin(2 pi h n / N + phases[h - 1])
// (missing entries count as 0).
std::vector<double> HarmonicPeriodPhased(std::span<const double> amplitudes, int length,
                                         std::span<const double> phases);

// Phases shared by the tables of one set that let it be as loud as the
// peak limit allows: the lowest largest sample of any table, while the
// first table's samples `firstIndex` to `lastIndex` (where a note's first
// read lands) stay 28 dB under it, so a note starts without a tick. Signs
// alone leave the waveform peakier than it need be. Starts from gentleStartSigns' choice and from a
// fixed set of seeded random phases, each refined by coordinate descent with halving steps.
// Deterministic.
std::vector<double> QuietStartPhases(const std::vector<std::vector<double>>& amplitudesPerTable,
                                     int length, int firstIndex, int lastIndex);

// RMS of the played sound for these harmonic amplitudes.
double HarmonicRms(std::span<const double> amplitudes);

}  // namespace nadavex::sounds
