#include "exercise_track.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nadavex::varisai {

namespace {

constexpr double kClickSeconds = 0.03;
constexpr double kClapHz = 2000.0;
constexpr double kCountHz = 1400.0;
constexpr double kClapLevel = 9000.0;
constexpr double kCountLevel = 4000.0;

void Add(std::vector<double>& mix, std::size_t at, double value) {
  if (at < mix.size()) mix[at] += value;
}

}  // namespace

std::vector<TrackClick> TalaClicks(const ExercisePlan& plan) {
  std::vector<TrackClick> clicks;
  const int beats = plan.tala.BeatCount();
  const double beat = 60.0 / plan.choice.bpm;
  for (int a = 0; a < kCountInAvartanams + plan.avartanams; ++a) {
    for (int b = 0; b < beats; ++b) {
      const music::TalaBeat& what = plan.tala.beats[static_cast<std::size_t>(b)];
      clicks.push_back({(a * beats + b) * beat, what.action == music::BeatAction::kClap});
    }
  }
  return clicks;
}

std::vector<std::int16_t> MixTrack(const ExercisePlan& plan, const std::vector<TrackClick>& clicks,
                                   unsigned rate, const NoteSamples& notes, double pitchFactor) {
  const auto length = static_cast<std::size_t>(std::ceil(plan.TotalSeconds() * rate));
  std::vector<double> mix(length, 0.0);
  const auto sampleOf = [rate](double seconds) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * rate));
  };
  if (notes) {
    for (const ExpectedSwara& s : plan.swaras) {
      const std::vector<std::int16_t> note =
          notes(plan.choice.saHz * s.ratio * pitchFactor, s.lengthSeconds);
      const std::size_t at = sampleOf(s.onsetSeconds);
      for (std::size_t i = 0; i < note.size(); ++i) Add(mix, at + i, note[i]);
    }
  }
  // A click is a short tone burst dying away fast.
  const auto clickLength = static_cast<std::size_t>(kClickSeconds * rate);
  for (const TrackClick& c : clicks) {
    const double hz = c.clap ? kClapHz : kCountHz;
    const double level = c.clap ? kClapLevel : kCountLevel;
    const std::size_t at = sampleOf(c.seconds);
    for (std::size_t i = 0; i < clickLength; ++i) {
      const double t = static_cast<double>(i) / rate;
      Add(mix, at + i,
          level * std::exp(-t / (kClickSeconds / 5)) * std::sin(2 * std::numbers::pi * hz * t));
    }
  }
  std::vector<std::int16_t> out(length);
  std::transform(mix.begin(), mix.end(), out.begin(), [](double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
  });
  return out;
}

std::vector<std::int16_t> QuarterRate(const std::vector<std::int16_t>& voice) {
  // A Hann-windowed sinc cut off at 0.9 of the new Nyquist frequency.
  constexpr int kHalf = 24;
  constexpr double kCutoff = 0.9 / 8.0;  // of the old rate
  std::vector<double> taps(2 * kHalf + 1);
  double sum = 0.0;
  for (std::size_t j = 0; j < taps.size(); ++j) {
    const int i = static_cast<int>(j) - kHalf;
    const double x = 2 * kCutoff * i;
    const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * i / (kHalf + 1));
    taps[j] = sinc * window;
    sum += taps[j];
  }
  for (double& t : taps) t /= sum;
  std::vector<std::int16_t> out(voice.size() / 4);
  const auto n = static_cast<long>(voice.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto centre = static_cast<long>(4 * k);
    double v = 0.0;
    for (std::size_t j = 0; j < taps.size(); ++j) {
      const long at = centre + static_cast<long>(j) - kHalf;
      if (at >= 0 && at < n) v += taps[j] * voice[static_cast<std::size_t>(at)];
    }
    out[k] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
  }
  return out;
}

void AddVoice(std::vector<std::int16_t>& track, const std::vector<std::int16_t>& voice) {
  if (track.size() < voice.size()) track.resize(voice.size(), 0);
  for (std::size_t i = 0; i < voice.size(); ++i) {
    track[i] =
        static_cast<std::int16_t>(std::clamp(static_cast<int>(track[i]) + voice[i], -32768, 32767));
  }
}

}  // namespace nadavex::varisai
