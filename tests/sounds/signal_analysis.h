// Measurements on rendered sound: precise pitch, harmonic fit residue,
// levels, spectral centroid and how a sample step ranks among the others.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace nadavex::testing {

std::vector<double> ToDouble(std::span<const std::int16_t> samples);

// Magnitude of the Hann-windowed spectrum, zero-padded to `fftSize` (a power
// of two, at least samples.size()); bin k is k * rate / fftSize Hz.
std::vector<double> MagnitudeSpectrum(std::span<const double> samples, std::size_t fftSize);

// Frequency of the strongest spectral peak between lowHz and highHz: FFT
// peak, then the maximum of the windowed transform refined by golden-section
// search. Accurate to a small fraction of a bin on a clean partial.
double StrongestPartialHz(std::span<const double> samples, double rate, double lowHz,
                          double highHz);

// Fits a sum of harmonics of one fundamental to `samples`: for each harmonic
// below Nyquist a cosine and a sine whose amplitudes may change linearly over
// the window, plus a constant. `cyclesAt(n)` gives the fundamental's phase,
// in cycles, at sample n. Returns the energy the fit leaves unexplained as a
// fraction of the signal's energy.
double HarmonicResidue(std::span<const double> samples, double rate, double fundamentalHz,
                       const std::function<double(std::size_t)>& cyclesAt);

double Rms(std::span<const double> samples);
double Peak(std::span<const double> samples);
double ToDb(double ratio);  // 20 log10
double Dbfs(double level);  // re full scale 32768

// Amplitude-weighted mean frequency of the Hann-windowed spectrum.
double SpectralCentroidHz(std::span<const double> samples, double rate);

// Percentage of `population` strictly below `value`.
double PercentileRank(std::span<const double> population, double value);

// ---- Note shape and loudness (the wave-table targets)

// RMS of samples [start, start + length), clipped to the signal.
double WindowRms(std::span<const double> samples, std::size_t start, std::size_t length);

// Largest RMS of any `length`-sample window.
double LoudestWindowRms(std::span<const double> samples, std::size_t length);

// Least-squares amplitudes of harmonics 1 to `harmonics` (constant over the
// window) of samples [start, start + length); `cyclesAt(n)` gives the
// fundamental's phase, in cycles, at sample n of the whole signal.
std::vector<double> HarmonicAmplitudes(std::span<const double> samples, std::size_t start,
                                       std::size_t length, int harmonics,
                                       const std::function<double(std::size_t)>& cyclesAt);

}  // namespace nadavex::testing
