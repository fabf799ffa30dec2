#include "practice/pitch/aubio_pitch_detector.h"

// aubio's YIN itself (not its pitch object) is used, to give it a window of
// our own: the voice at half the rate.
#define AUBIO_UNSTABLE 1
#include <aubio/aubio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>

namespace nadavex::pitch {
namespace {

// A half-band low-pass (a Blackman-windowed sine of half the rate's band)
// before every second sample is kept: a voice's pitch lies far below it.
constexpr std::size_t kTaps = 47;
constexpr std::size_t kDecimatedWindow = AubioPitchDetector::kWindow / 2;
constexpr double kSilentMeanSquare = 1e-9;  // -90 dB

std::array<float, kTaps> HalfBandTaps() {
  std::array<float, kTaps> taps{};
  constexpr double kMiddle = (kTaps - 1) / 2.0;
  double sum = 0.0;
  std::array<double, kTaps> h{};
  for (std::size_t t = 0; t < kTaps; ++t) {
    const double x = static_cast<double>(t) - kMiddle;
    const double sinc =
        x == 0.0 ? 0.5 : std::sin(std::numbers::pi * x / 2.0) / (std::numbers::pi * x);
    const double u = static_cast<double>(t) / (kTaps - 1);
    const double window = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * u) +
                          0.08 * std::cos(4.0 * std::numbers::pi * u);
    h[t] = sinc * window;
    if (x != 0.0 && std::fmod(x, 2.0) == 0.0) h[t] = 0.0;  // zero at every second distance
    sum += h[t];
  }
  for (std::size_t t = 0; t < kTaps; ++t) taps[t] = static_cast<float>(h[t] / sum);
  return taps;
}

// The sum of squared differences between the window's first half and the
// same length `lag` samples on: YIN's difference at one lag.
double Difference(const float* window, std::size_t lag) {
  constexpr std::size_t kHalf = AubioPitchDetector::kWindow / 2;
  std::array<double, 4> sums{};
  for (std::size_t j = 0; j < kHalf; j += 4) {
    for (std::size_t l = 0; l < 4; ++l) {
      const double d = static_cast<double>(window[j + l]) - window[j + l + lag];
      sums[l] += d * d;
    }
  }
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// The energy of the window's first half `lag` samples on.
double Energy(const float* window, std::size_t lag) {
  constexpr std::size_t kHalf = AubioPitchDetector::kWindow / 2;
  std::array<double, 4> sums{};
  for (std::size_t j = 0; j < kHalf; j += 4) {
    for (std::size_t l = 0; l < 4; ++l) {
      const double x = window[j + l + lag];
      sums[l] += x * x;
    }
  }
  return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

struct Period {
  double samples = 0.0;     // at the full rate
  double confidence = 0.0;  // 1 less the dip's depth against the two halves' energy
};

// The period found at half the rate made exact on the full window: the
// lowest difference near it, between whole lags by a parabola. Its
// confidence is YIN's at the full rate: over one period the mean of the
// difference is about the two halves' energy, by which YIN divides.
Period RefinedPeriod(const float* window, double halfRatePeriod) {
  constexpr std::size_t kLongest = AubioPitchDetector::kWindow / 2 - 1;
  auto lag = static_cast<std::size_t>(std::lround(2.0 * halfRatePeriod));
  if (lag < 3 || lag >= kLongest) return {};
  double before = Difference(window, lag - 1);
  double at = Difference(window, lag);
  double after = Difference(window, lag + 1);
  // A few steps downhill, should the coarse period sit beside the dip.
  for (int step = 0; step < 3; ++step) {
    if (before < at && lag - 1 >= 3) {
      --lag;
      after = at;
      at = before;
      before = Difference(window, lag - 1);
    } else if (after < at && lag + 1 < kLongest) {
      ++lag;
      before = at;
      at = after;
      after = Difference(window, lag + 1);
    } else {
      break;
    }
  }
  const double curve = before - 2.0 * at + after;
  const double shift = curve > 0.0 ? std::clamp(0.5 * (before - after) / curve, -1.0, 1.0) : 0.0;
  const double lowest = std::max(0.0, at - 0.25 * (before - after) * shift);
  const double energy = Energy(window, 0) + Energy(window, lag);
  Period p;
  p.samples = static_cast<double>(lag) + shift;
  p.confidence = energy > 0.0 ? std::clamp(1.0 - lowest / energy, 0.0, 1.0) : 0.0;
  return p;
}

}  // namespace

struct AubioPitchDetector::Aubio {
  aubio_pitchyinfast_t* yin = nullptr;
  fvec_t* window = nullptr;  // the latest kDecimatedWindow samples at half the rate
  fvec_t* out = nullptr;
  ~Aubio() {
    if (yin) del_aubio_pitchyinfast(yin);
    if (window) del_fvec(window);
    if (out) del_fvec(out);
  }
};

AubioPitchDetector::AubioPitchDetector(const char* method)
    : aubio_(std::make_unique<Aubio>()),
      taps_(kTaps),
      input_(kTaps - 1 + kHop, 0.0f),
      full_(kWindow, 0.0f) {
  if (std::string(method) != "yinfast") {
    throw std::runtime_error(std::string("aubio refuses the pitch method \"") + method + "\"");
  }
  const std::array<float, kTaps> taps = HalfBandTaps();
  std::copy(taps.begin(), taps.end(), taps_.begin());
  aubio_->yin = new_aubio_pitchyinfast(kDecimatedWindow);
  aubio_->window = new_fvec(kDecimatedWindow);
  aubio_->out = new_fvec(1);
  if (!aubio_->yin || !aubio_->window || !aubio_->out) throw std::bad_alloc();
  // A looser dip threshold than aubio's 0.15: over a drone the voice's own
  // period is then taken before a common period an octave or more below.
  aubio_pitchyinfast_set_tolerance(aubio_->yin, 0.3f);
}

AubioPitchDetector::~AubioPitchDetector() = default;

sing::PitchFrame AubioPitchDetector::Analyse(const float* hop) {
  double energy = 0.0;
  float* in = input_.data() + (kTaps - 1);
  for (std::size_t i = 0; i < kHop; ++i) {
    in[i] = hop[i];
    energy += static_cast<double>(hop[i]) * hop[i];
  }
  std::memmove(full_.data(), full_.data() + kHop, (kWindow - kHop) * sizeof(float));
  std::copy(hop, hop + kHop, full_.end() - static_cast<std::ptrdiff_t>(kHop));
  // The samples kept: every second one of the whole stream, so a hop of an
  // odd length gives one more or one fewer than the last.
  const std::size_t kept = (kHop - phase_ + 1) / 2;
  float* window = aubio_->window->data;
  std::memmove(window, window + kept, (kDecimatedWindow - kept) * sizeof(float));
  float* fresh = window + (kDecimatedWindow - kept);
  const float* x = input_.data() + phase_;
  std::fill(fresh, fresh + kept, 0.0f);
  // Tap by tap, skipping the half-band's zeros (the odd distances from its middle).
  for (std::size_t t = 0; t < kTaps; ++t) {
    const float tap = taps_[t];
    if (tap == 0.0f) continue;
    for (std::size_t j = 0; j < kept; ++j) fresh[j] += tap * x[2 * j + t];
  }
  phase_ = phase_ + 2 * kept - kHop;
  std::copy(input_.end() - static_cast<std::ptrdiff_t>(kTaps - 1), input_.end(), input_.begin());

  aubio_pitchyinfast_do(aubio_->yin, aubio_->window, aubio_->out);
  sing::PitchFrame frame;
  const double period = aubio_->out->data[0];  // in samples at half the rate; 0 for none
  // As aubio's pitch object: no pitch in a hop under -90 dB (digital silence).
  const double meanSquare = energy / kHop;
  if (period > 0.0 && meanSquare >= kSilentMeanSquare) {
    const Period exact = RefinedPeriod(full_.data(), period);
    if (exact.samples > 0.0) {
      frame.hz = kRate / exact.samples;
      frame.confidence = exact.confidence;
    }
  }
  const double rms = std::sqrt(meanSquare);
  frame.levelDb = rms > 1e-6 ? 20.0 * std::log10(rms) : -120.0;
  return frame;
}

std::unique_ptr<sing::PitchDetector> MakeAubioPitchDetector() {
  return std::make_unique<AubioPitchDetector>();
}

}  // namespace nadavex::pitch
