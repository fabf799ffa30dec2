// Sing along's figures on generated singing: the accuracy of a session's
// mean pitch, octave errors, the delay from a note's onset to its first
// voiced point, the processor time of detection and of the drone, and the
// memory of a 30-minute session run faster than real time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/drone_source.h"
#include "practice/sing/drone_streamer.h"
#include "practice/sing/just_swaras.h"
#include "practice/sing/pitch_track.h"
#include "practice/sing/session_stats.h"
#include "practice/sing/sing_session.h"
#include "practice/sing/take_recorder.h"
#include "singing_signal.h"

namespace nadavex {
namespace {

using testing::SingingVoice;

constexpr std::size_t kHop = pitch::AubioPitchDetector::kHop;

// The voice's pitch points through the detector and the pitch track, as a
// session makes them (Sa at `saHz`).
std::vector<std::optional<double>> trackOf(const std::vector<std::int16_t>& samples, double saHz) {
  pitch::AubioPitchDetector detector;
  sing::PitchTrack track(saHz, 1000);
  std::vector<float> hop(kHop);
  std::vector<std::optional<double>> points;
  for (std::size_t at = 0; at + kHop <= samples.size(); at += kHop) {
    for (std::size_t i = 0; i < kHop; ++i) hop[i] = samples[at + i] / 32768.0f;
    points.push_back(track.Push(detector.Analyse(hop.data())));
  }
  return points;
}

SingingVoice sungNote(double hz, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  SingingVoice v;
  v.hz = hz;
  v.seconds = 4.0;
  v.vibratoHz = std::uniform_real_distribution<double>(5.0, 6.0)(random);
  v.vibratoCents = 30.0;
  v.jitterCents = 6.0;
  v.snrDb = 20.0;
  v.droneSaHz = std::clamp(hz / 1.5, 100.0, 260.0);
  v.droneDbBelow = 12.0;
  v.seed = seed;
  return v;
}

struct NoteFigures {
  double meanError = 0.0;  // cents, the session mean against the sung mean
  int octaveErrors = 0;    // points more than 300 cents from the sung pitch
  double voicedShare = 0.0;
};

NoteFigures figuresOf(const SingingVoice& v) {
  const testing::SingingSignal signal = testing::MakeSingingVoice(v);
  const double saHz = v.droneSaHz > 0 ? v.droneSaHz : v.hz;
  const auto points = trackOf(signal.samples, saHz);
  const double nominal = sing::CentsOver(v.hz, saHz);
  NoteFigures f;
  double sum = 0.0, truth = 0.0;
  int voiced = 0;
  for (std::size_t i = 10; i < points.size(); ++i) {
    const std::size_t middle = i * kHop + kHop - pitch::AubioPitchDetector::kWindow / 2;
    const double sung = nominal + signal.centsOffset[middle];
    if (!points[i]) continue;
    ++voiced;
    sum += *points[i];
    truth += sung;
    if (std::abs(*points[i] - sung) > 300.0) ++f.octaveErrors;
  }
  f.voicedShare = static_cast<double>(voiced) / static_cast<double>(points.size() - 10);
  f.meanError = voiced ? std::abs(sum - truth) / voiced : 1e9;
  return f;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// 30 sung notes spread over 80 to 1000 Hz, and steady tones.
void BM_Accuracy(benchmark::State& state) {
  std::vector<double> sungErrors, steadyErrors;
  int octaveErrors = 0;
  double lowestVoiced = 1.0;
  for (auto _ : state) {
    sungErrors.clear();
    steadyErrors.clear();
    octaveErrors = 0;
    for (int n = 0; n < 30; ++n) {
      const double hz = 80.0 * std::pow(1000.0 / 80.0, n / 29.0);
      const NoteFigures f = figuresOf(sungNote(hz, static_cast<std::uint64_t>(n + 1)));
      sungErrors.push_back(f.meanError);
      octaveErrors += f.octaveErrors;
      lowestVoiced = std::min(lowestVoiced, f.voicedShare);
      SingingVoice steady;
      steady.hz = hz;
      steady.seconds = 2.0;
      const NoteFigures s = figuresOf(steady);
      steadyErrors.push_back(s.meanError);
      octaveErrors += s.octaveErrors;
    }
  }
  state.counters["sung_median_err_cents"] = median(sungErrors);
  state.counters["sung_max_err_cents"] = *std::max_element(sungErrors.begin(), sungErrors.end());
  state.counters["steady_max_err_cents"] =
      *std::max_element(steadyErrors.begin(), steadyErrors.end());
  state.counters["octave_errors"] = octaveErrors;
  state.counters["lowest_voiced_share"] = lowestVoiced;
}
BENCHMARK(BM_Accuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

// From a note's first sample to the end of the hop that gives its first
// voiced point: the time the trace lags the voice, ALSA's buffer aside.
void BM_OnsetLatency(benchmark::State& state) {
  std::vector<double> latencies;
  for (auto _ : state) {
    latencies.clear();
    for (int n = 0; n < 20; ++n) {
      SingingVoice v =
          sungNote(80.0 * std::pow(1000.0 / 80.0, n / 19.0), static_cast<std::uint64_t>(n + 100));
      v.seconds = 1.0;
      v.leadSilenceSeconds = 0.5 + 0.00037 * n;  // onsets at different places in a hop
      v.droneSaHz = 0.0;                         // headphones: the voice and noise only
      const testing::SingingSignal signal = testing::MakeSingingVoice(v);
      const auto points = trackOf(signal.samples, v.hz);
      for (std::size_t i = 0; i < points.size(); ++i) {
        const std::size_t end = (i + 1) * kHop;
        if (end > signal.onset && points[i]) {
          latencies.push_back(1000.0 * static_cast<double>(end - signal.onset) / 44100.0);
          break;
        }
      }
    }
  }
  state.counters["median_ms"] = median(latencies);
  state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end());
  state.counters["notes_found"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_OnsetLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

// One hop through the detector, the track and the figures: the session's
// work for 10 ms of voice.
void BM_DetectionPerHop(benchmark::State& state) {
  const testing::SingingSignal signal = testing::MakeSingingVoice(sungNote(220.0, 7));
  pitch::AubioPitchDetector detector;
  sing::PitchTrack track(146.83, 1000);
  sing::SessionStats stats(0.01);
  std::vector<float> hop(kHop);
  std::size_t at = 0;
  for (auto _ : state) {
    if (at + kHop > signal.samples.size()) at = 0;
    for (std::size_t i = 0; i < kHop; ++i) hop[i] = signal.samples[at + i] / 32768.0f;
    stats.Add(track.Push(detector.Analyse(hop.data())));
    at += kHop;
  }
  state.counters["core_percent_realtime"] = benchmark::Counter(
      1e-4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DetectionPerHop)->Unit(benchmark::kMicrosecond);

// One second of the drone with its volume applied, as the stream plays it.
void BM_DronePerSecond(benchmark::State& state) {
  auto drone = sing::MakeTamburaDroneSource(146.83, 1);
  std::vector<std::int16_t> block(sing::kDroneRate);
  for (auto _ : state) {
    drone->Render(block.data(), block.size());
    for (auto& s : block) s = static_cast<std::int16_t>(std::lround(s * 0.6));
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["core_percent_realtime"] = benchmark::Counter(
      1e-2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DronePerSecond)->Unit(benchmark::kMicrosecond);

// Mixing a full take (five minutes of voice and drone), as Save take does:
// the drone's resampling to the voice's rate is most of it.
void BM_TakeMix(benchmark::State& state) {
  sing::TakeRecorder take(sing::kVoiceRate, sing::kDroneRate, 300.0);
  auto drone = sing::MakeTamburaDroneSource(146.83, 1);
  std::vector<std::int16_t> droneSecond(sing::kDroneRate);
  std::vector<std::int16_t> voiceSecond(sing::kVoiceRate, 100);
  for (int second = 0; second < 300; ++second) {
    drone->Render(droneSecond.data(), droneSecond.size());
    take.AddDrone(droneSecond.data(), droneSecond.size());
    take.AddVoice(voiceSecond.data(), voiceSecond.size());
  }
  for (auto _ : state) benchmark::DoNotOptimize(take.Mix().data());
}
BENCHMARK(BM_TakeMix)->Iterations(1)->Unit(benchmark::kMillisecond);

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    std::getline(status, key);
  }
  return 0;
}

// A microphone that sings a 10 s phrase over and over as fast as it is read.
class LoopingCapture : public CaptureDevice {
 public:
  explicit LoopingCapture(std::vector<std::int16_t> loop) : loop_(std::move(loop)) {}
  void UseDevice(const std::string&) override {}
  std::string Open(unsigned) override { return ""; }
  CaptureRead Read(std::int16_t* out, std::size_t frames) override {
    for (std::size_t i = 0; i < frames; ++i) {
      out[i] = loop_[next_];
      next_ = (next_ + 1) % loop_.size();
    }
    return {CaptureStatus::kSamples, frames, ""};
  }
  void Close() override {}

 private:
  std::vector<std::int16_t> loop_;
  std::size_t next_ = 0;
};

class NullOutput : public StreamOutput {
 public:
  void UseDevice(const std::string&) override {}
  std::string LostMessage() const override { return ""; }
  std::string Open(unsigned) override { return ""; }
  bool Write(const std::int16_t*, std::size_t) override {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return true;
  }
  void Close() override {}
};

// 30 minutes of singing with the drone and the take, faster than real time;
// the resident memory after the first minute against after the last.
void BM_LongSessionMemory(benchmark::State& state) {
  std::vector<std::int16_t> phrase;
  for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
    SingingVoice v = sungNote(146.83 * ratio, 3);
    v.seconds = 2.5;
    const auto note = testing::MakeSingingVoice(v).samples;
    phrase.insert(phrase.end(), note.begin(), note.end());
  }
  long afterFirstMinute = 0, atEnd = 0;
  for (auto _ : state) {
    LoopingCapture capture(phrase);
    NullOutput output;
    sing::TakeRecorder take(sing::kVoiceRate, sing::kDroneRate, 300.0);
    sing::DroneStreamer drone(output, &take);
    sing::SingSession session(
        capture, [] { return pitch::MakeAubioPitchDetector(); }, &take);
    drone.Start(sing::MakeTamburaDroneSource(146.83, 1), 0.6);
    session.Start(146.83, {music::SwaraNamed("P"), 10.0});
    const std::size_t minute = 6000;
    while (session.Snapshot().frames < minute)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    afterFirstMinute = residentKb();
    while (session.Snapshot().frames < 30 * minute) {
      benchmark::DoNotOptimize(session.Snapshot().trace.data());  // the window's polling
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    atEnd = residentKb();
    session.Stop();
    drone.Stop();
  }
  state.counters["rss_after_1min_kb"] = static_cast<double>(afterFirstMinute);
  state.counters["rss_after_30min_kb"] = static_cast<double>(atEnd);
  state.counters["rss_growth_kb"] = static_cast<double>(atEnd - afterFirstMinute);
}
BENCHMARK(BM_LongSessionMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace nadavex

BENCHMARK_MAIN();
