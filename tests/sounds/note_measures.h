// The figures the notes are designed to: how a veena note decays and
// starts, how its timbre and loudness step at a table-set boundary, how
// much a flute note's upper harmonics move, measured on notes rendered
// through the real library (drone weight 0, edges not faded).
#pragma once

#include <array>
#include <vector>

#include "library_render.h"

namespace nadavex::testing {

// Load the instrument's table file (over silence) before measuring.
bool LoadInstrument(int instrument, DroneBuffer& drone);

// A 150-centisecond veena note, in dB: its last 20 ms and the 20 ms from
// 0.5, 1.0 and 1.4 s re its loudest 20 ms, and |first sample| re its peak.
struct VeenaShape {
  double lastDb;
  double halfSecondDb;
  double oneSecondDb;
  double onePointFourDb;
  double firstSampleDb;
};
VeenaShape MeasureVeenaShape(float hz, const DroneBuffer& drone);

// A 150-centisecond veena note's pluck: the mean power of harmonics 8 to
// 16 re h1's over the first 23 ms; the centroid of the first 23 ms over
// the centroid of the 23 ms from 0.3 s; and how much h1, h4 and h8 fall
// (dB) from the 0.1 s around 0.05 s to the 0.1 s around 0.9 s.
struct VeenaPluck {
  double bandDb;
  double centroidRatio;
  std::array<double, 3> fallDb;  // h1, h4, h8
};
VeenaPluck MeasureVeenaPluck(float hz, const DroneBuffer& drone);

// How long a 150-centisecond note stands at least `marginLu` over a drone
// of loudness `droneLufs` mixed at `weight`: the last centre of a 400 ms
// window, counted from the note's start, up to which every window's
// K-weighted loudness (the note's share of the mix) is that far above the
// drone's share.
double SecondsAboveDrone(const RenderedNote& r, double droneLufs, int weight, double marginLu);

// Spectral centroid of the 2048 samples from `seconds` into the note.
double CentroidAtHz(const RenderedNote& r, double seconds);

// Integrated loudness of the note without its lead-in, LUFS.
double NoteLoudnessLufs(const RenderedNote& r);

// Energy a harmonic fit leaves over the first 0.12 s (the brightest
// stage) re the note's energy there, in dB: interpolation images and
// harmonics folded from above Nyquist.
double AttackResidueDb(const RenderedNote& r, float hz);

// Veena notes 0.1 Hz either side of a set's top: the centroid's change in
// percent at 0, 0.6 and 1.2 s and the loudness step in LU (above minus
// below), 150-centisecond notes.
inline constexpr std::array<double, 3> kCentroidTimes = {0.0, 0.6, 1.2};
struct BoundaryStep {
  std::array<double, 3> centroidChangePercent;
  double loudnessStepLu;
};
BoundaryStep MeasureBoundary(float topHz, const DroneBuffer& drone);

// A 150-centisecond flute note: h2 and h3 re h1 (dB) early and late in the
// sustain, the first and last samples re the note's peak (dB), and how far
// h3 stands over its sustain in the breath of the first 50 ms.
struct FluteMotion {
  std::array<double, 2> earlyDb;  // h2, h3 over 0.10-0.20 s
  std::array<double, 2> lateDb;   // h2, h3 over 1.13-1.23 s
  double firstSampleDb;
  double lastSampleDb;
  double breathDb;  // h3 over the first 50 ms re h3 over 0.5-1.0 s
};
FluteMotion MeasureFluteMotion(float hz, const DroneBuffer& drone);

// The notes the program plays: Sa, ga, ma, pa and the upper Sa of every
// sruthi (two octaves up on the flute).
std::vector<float> ProgramNotes(int instrument);

// Error of the strongest partial near `hz` of a 150-centisecond note, cents.
double PitchErrorCents(int instrument, float hz, const DroneBuffer& drone);

// Mean loudness (LUFS) of the program's notes of one length.
double MeanProgramLoudnessLufs(int instrument, int durationCs, const DroneBuffer& drone);

// dB of |value| re `reference`, -200 for silence.
double LevelDb(double value, double reference);

}  // namespace nadavex::testing
