// Measurements of a tambura drone: level steadiness, the bloom after each
// pluck, the bright band's edge, each partial's slow swell, the loop seam,
// and for long tracks, repetition and gaps.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace nadavex::testing {

// The sample of each pluck in a drone file's cycle, from the generator's
// schedule (onset detection would be fooled by the bloom).
std::vector<std::size_t> DronePluckSamples();

// Max - min of the loop's A-weighted level in 400 ms windows (10 ms apart).
double LevelRangeDb(std::span<const double> loop);

struct Bloom {
  double riseDb;       // the 2-4.5 kHz band's loudest 30 ms after the pluck over its first 30 ms
  double peakSeconds;  // when that loudest stretch is centred, after the pluck
};
// `band` is BrightBand() of the whole loop; looks 0.5 s past `pluck`.
Bloom BloomAfter(std::span<const double> band, std::size_t pluck);

// Upper edge of the bright band in a 186 ms window centred `at` (wrapping):
// the top of the highest 100 Hz band above 500 Hz that comes within 20 dB
// of the strongest one.
double BandEdgeHz(std::span<const double> loop, std::size_t at);

// Peak-to-peak swell (dB) of one partial at `hz` between `fromSeconds` and
// `toSeconds` of a note, once its decay (a quadratic in dB) is taken out.
double PartialSwellDb(std::span<const double> note, double hz, double fromSeconds,
                      double toSeconds);

// Largest linear-prediction residual at the wrap of a loop (the samples
// whose prediction reaches across it) over the 99.9th percentile of the
// residual everywhere else. A dropped or doubled sample at the wrap gives
// well over 1; a seamless loop gives about as much as any other sample.
double SeamResidualRatio(std::span<const double> loop);

// Normalised correlation of a track with itself `shift` samples later.
double ShiftedCorrelation(std::span<const double> track, std::size_t shift);

// Level of the quietest 10 ms window in dB re the whole track's RMS.
double QuietestWindowDb(std::span<const double> track, double rate);

}  // namespace nadavex::testing

namespace nadavex::testing {

// The long-term spectrum of a loop (Hann windows of 2048, half
// overlapping, wrapping round): the share of its A-weighted power that
// lies in 2-5 kHz, and its power-weighted centroid.
struct LongTermSpectrum {
  double brightShare;  // 0-1
  double centroidHz;
};
LongTermSpectrum MeasureLongTermSpectrum(std::span<const double> loop);

// The jawari formant of one string's note `seconds` after its pluck, from
// the levels of its partials at `hz` over 0.5-5 kHz in a 186 ms window,
// smoothed over a sixth of an octave: of the envelope's peaks (higher than
// anything within a third of an octave), the one standing highest over the
// median partial, its centre and how far it stands (dB).
struct Formant {
  double centreHz;
  double riseDb;
};
Formant FormantAt(std::span<const double> note, double hz, double seconds);

// The largest correlation between the level envelopes (RMS of 20 ms
// frames) of two successive cycles of `cycleSamples` in a track.
double CycleEnvelopeCorrelation(std::span<const double> track, std::size_t cycleSamples);

// The share of an envelope's motion (RMS of 10 ms frames, mean removed)
// that lies at 4-12 Hz, 0-1: a tremolo in that range is heard as a wobble.
double WobbleShare(std::span<const double> track);

}  // namespace nadavex::testing
