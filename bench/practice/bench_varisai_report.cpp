// The varisai report on generated singing of every sarali varisai (1 to 14,
// the program's own exercises in Shankarabharanam) at 30, 60, 90 and 120
// beats a minute in the three speeds: the share of deliberately wrong
// swaras flagged and of right ones flagged, the report's pitch and timing
// against what was sung, the left-out swaras found, and the time to make the
// report of a take from its frames. The vibrato runs on through every note,
// or grows in over each note's first 150 ms; at 60 and 90 beats a minute a
// voice without vibrato is scored too. A swara's sung pitch is the pitch its
// vibrato swings about (pitch_err against it); vs_sung_median is against the
// median of the sung pitch with the vibrato left in, which over a note
// shorter than the vibrato's cycle follows the vibrato's phase, and
// wrong_sung_within_15c counts the wrong swaras whose median so lies within
// 15 cents. Each right swara flagged and each wrong one not flagged is
// listed on stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "practice/varisai/take_report.h"
#include "sarali_takes.h"
#include "varisai_singing.h"

namespace nadavex {
namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_ReportAccuracy(benchmark::State& state) {
  const double bpm = static_cast<double>(state.range(0));
  const int speed = static_cast<int>(state.range(1));
  const double vibratoGrow = static_cast<double>(state.range(2)) / 1000.0;
  const double vibratoCents = static_cast<double>(state.range(3));
  int wrong = 0, wrongFlagged = 0, right = 0, rightFlagged = 0, leftOut = 0, leftOutFound = 0;
  int falseMisses = 0, wrongSungWithin = 0;
  std::vector<double> pitchErrors, sungMedianErrors, intendedErrors, timingErrors, afterSilence;
  for (auto _ : state) {
    for (int exercise = 0; exercise < testing::kSaraliCount; ++exercise) {
      for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const auto swaras = testing::SaraliTake(exercise + 1, bpm, speed, 1.0);
        const auto sung = testing::SlipsOf(swaras.size(), seed * 100 + exercise);
        testing::VarisaiVoice voice;
        voice.seed = seed;
        voice.vibratoHz = 5.0 + 0.3 * static_cast<double>(seed);
        voice.vibratoGrowSeconds = vibratoGrow;
        voice.vibratoCents = vibratoCents;
        const testing::SungTake take = testing::SingVarisai(swaras, sung, voice);
        const auto frames = testing::DetectFrames(take.samples);
        const varisai::TakeReport report = varisai::MakeTakeReport(voice.saHz, swaras, frames);
        for (std::size_t i = 0; i < swaras.size(); ++i) {
          const varisai::SwaraResult& r = report.swaras[i];
          const testing::SungTruth& t = take.truth[i];
          if (t.leftOut) {
            ++leftOut;
            if (r.missed) ++leftOutFound;
            continue;
          }
          if (r.missed) ++falseMisses;
          if (sung[i].centsOff != 0.0) {
            ++wrong;
            if (std::abs(t.cents) <= 15.0) ++wrongSungWithin;
            if (!r.right) {
              ++wrongFlagged;
            } else {
              std::fprintf(stderr,
                           "%g bpm speed %d sarali %d seed %llu: %s #%zu sung %.0f c off not "
                           "flagged: pitch %.1f (sung about %.1f)\n",
                           bpm, speed, exercise + 1, static_cast<unsigned long long>(seed),
                           swaras[i].name.c_str(), i, sung[i].centsOff, r.pitchCents.value_or(NAN),
                           t.centreCents);
            }
          } else {
            ++right;
            if (!r.right) {
              ++rightFlagged;
              std::fprintf(stderr,
                           "%g bpm speed %d sarali %d seed %llu: %s #%zu flagged: pitch %.1f "
                           "(sung about %.1f) timing %.1f (sung %.1f)%s%s\n",
                           bpm, speed, exercise + 1, static_cast<unsigned long long>(seed),
                           swaras[i].name.c_str(), i, r.pitchCents.value_or(NAN), t.centreCents,
                           r.timingMs.value_or(NAN), 1000.0 * t.shiftSeconds,
                           r.missed ? " missed" : "", r.heldIntoNext ? " held" : "");
            }
          }
          if (r.pitchCents) {
            pitchErrors.push_back(std::abs(*r.pitchCents - t.centreCents));
            sungMedianErrors.push_back(std::abs(*r.pitchCents - t.cents));
            intendedErrors.push_back(std::abs(*r.pitchCents - sung[i].centsOff));
          }
          if (r.timingMs) timingErrors.push_back(std::abs(*r.timingMs - 1000.0 * t.shiftSeconds));
          if (r.timingMs && (i == 0 || take.truth[i - 1].leftOut))
            afterSilence.push_back(*r.timingMs - 1000.0 * t.shiftSeconds);
        }
      }
    }
  }
  state.counters["wrong_flagged_share"] = wrong ? static_cast<double>(wrongFlagged) / wrong : 1.0;
  state.counters["right_flagged_share"] = right ? static_cast<double>(rightFlagged) / right : 0.0;
  state.counters["wrong_sung_within_15c"] = wrongSungWithin;
  state.counters["swaras"] = wrong + right + leftOut;
  state.counters["wrong"] = wrong;
  state.counters["left_out"] = leftOut;
  state.counters["left_out_found_share"] =
      leftOut ? static_cast<double>(leftOutFound) / leftOut : 1.0;
  state.counters["false_misses"] = falseMisses;
  state.counters["pitch_err_median_c"] = Median(pitchErrors);
  state.counters["pitch_err_p95_c"] = Percentile(pitchErrors, 0.95);
  state.counters["vs_sung_median_c"] = Median(sungMedianErrors);
  state.counters["vs_intended_median_c"] = Median(intendedErrors);
  state.counters["timing_err_median_ms"] = Median(timingErrors);
  state.counters["timing_err_p95_ms"] = Percentile(timingErrors, 0.95);
  // Entries after silence, late +: the detector's window fills with the voice
  // before it gives a pitch.
  state.counters["after_silence_late_median_ms"] = Median(afterSilence);
}
BENCHMARK(BM_ReportAccuracy)
    ->ArgsProduct({{30, 60, 90, 120}, {1, 2, 3}, {0, 150}, {20}})
    ->ArgsProduct({{60, 90}, {1, 2, 3}, {0}, {0}})
    ->ArgNames({"bpm", "speed", "vibrato_grow_ms", "vibrato_cents"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The report of a take whose frames the session has gathered while the
// learner sang: sarali varisai 2 in first speed at 60 beats a minute
// (32 swaras, 33 s), and the longest take of the sweep, the longest sarali
// varisai in first speed at 30 beats a minute, both with the vibrato running
// on through every note so the vibrato's fit has one to find.
void BM_ReportTime(benchmark::State& state) {
  const double bpm = static_cast<double>(state.range(0));
  int exercise = static_cast<int>(state.range(1));
  if (exercise == 0) {
    double longest = 0.0;
    for (int n = 1; n <= testing::kSaraliCount; ++n) {
      const auto swaras = testing::SaraliTake(n, bpm, 1, 1.0);
      const double end = swaras.back().onsetSeconds + swaras.back().lengthSeconds;
      if (end > longest) {
        longest = end;
        exercise = n;
      }
    }
  }
  const auto swaras = testing::SaraliTake(exercise, bpm, 1, 1.0);
  const testing::SungTake take =
      testing::SingVarisai(swaras, testing::SlipsOf(swaras.size(), 5), {});
  // Detection runs while the learner sings; timed here for the whole take
  // only to show what the report would cost if it had to detect afterwards.
  const auto before = std::chrono::steady_clock::now();
  const auto frames = testing::DetectFrames(take.samples);
  const std::chrono::duration<double, std::milli> detection =
      std::chrono::steady_clock::now() - before;
  for (auto _ : state) benchmark::DoNotOptimize(varisai::MakeTakeReport(146.83, swaras, frames));
  state.counters["sarali"] = exercise;
  state.counters["swaras"] = static_cast<double>(swaras.size());
  state.counters["take_s"] = swaras.back().onsetSeconds + swaras.back().lengthSeconds;
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["detect_whole_take_ms"] = detection.count();
}
// Sarali 0 stands for the longest.
BENCHMARK(BM_ReportTime)
    ->Args({60, 2})
    ->Args({30, 0})
    ->ArgNames({"bpm", "sarali"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nadavex

BENCHMARK_MAIN();
