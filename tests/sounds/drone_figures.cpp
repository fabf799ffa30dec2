/*
 * Prints tables of measured figures for the tambura drone and its balance with the notes, for a
 * person to read; it judges nothing itself. The tables on files and balance measure the data in
 * the given folder, while the others synthesise their sound afresh from fixed seeds. Most sections
 * follow one path: render or read samples, convert them to double, pass them to the shared
 * measures and print a row. The sections share no state, so each can be run or moved alone.
 */
#include "drone_figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "balance_measures.h"
#include "drone_measures.h"
#include "library_render.h"
#include "loudness.h"
#include "signal_analysis.h"
#include "sound/living_tambura.h"
#include "sound/sound_constants.h"
#include "sound/tambura_drone.h"
#include "sound/wav_file.h"
#include "sounds/generate_sounds.h"

namespace nadavex::testing {

using sounds::DeterministicRandom;
using sounds::kDroneCycleSamples;
using sounds::kDroneFiles;
using sounds::kDroneSeed;
using sounds::kSampleRate;
using sounds::LivingTambura;
using sounds::NominalPluck;
using sounds::ReadWav16Mono;
using sounds::RenderTamburaCycle;
using sounds::SruthiDrone;
using sounds::TamburaCycleSamples;
using sounds::TamburaSetup;
using sounds::TamburaString;
using sounds::TamburaStrings;
using sounds::TamburaTuning;
using sounds::TamburaVoice;

namespace {

void DroneFiles(const std::string& folder) {
  std::printf("== drone files (%s)\n", folder.c_str());
  std::printf(
      "file       rms dBFS  peak  range dB  seam  bloom dB @ s (each pluck)          "
      "edge kHz at 0.2 s\n");
  for (const SruthiDrone& d : kDroneFiles) {
    const auto wav = ReadWav16Mono(folder + "/" + d.name);
    // A file that cannot be read is left out of the table without a message.
    if (!wav) continue;
    const std::vector<double> x = ToDouble(wav->samples);
    // Filtered once for the whole file; the bloom of each pluck is then read from this band at the
    // pluck's own position.
    const std::vector<double> band = BrightBand(x, kSampleRate, Extent::kLoop);
    std::printf("%-10s %6.1f %6.0f %7.1f %7.2f ", d.name, Dbfs(Rms(x)), Peak(x), LevelRangeDb(x),
                SeamResidualRatio(x));
    for (std::size_t p : DronePluckSamples()) {
      const Bloom b = BloomAfter(band, p);
      std::printf(" %+5.1f@%.2f", b.riseDb, b.peakSeconds);
    }
    std::printf("  ");
    for (std::size_t p : DronePluckSamples()) {
      std::printf(" %.2f", BandEdgeHz(x, p + 2205) / 1000);
    }
    const LongTermSpectrum lt = MeasureLongTermSpectrum(x);
    std::printf("   2-5 kHz %.1f %% of A-weighted power, long-term centroid %.0f Hz\n",
                100 * lt.brightShare, lt.centroidHz);
  }
}

// The jawari formant of each string of each sruthi's drone, alone.
void Formants() {
  std::printf("== jawari formant of each string alone: centre kHz / rise dB at 0.2, 1.0, 2.0 s\n");
  double earliest = 1e9, latest = 0, weakest = 1e9;
  for (const SruthiDrone& d : kDroneFiles) {
    std::printf("%-10s", d.name);
    for (const TamburaString& s : TamburaStrings()) {
      TamburaVoice voice(0.5 * d.saHz);
      // Seeded anew for each string, so all of them draw the same pluck and differ only by their
      // pitch and their own setup.
      DeterministicRandom random(7);
      // Must start at zero, since the voice adds its sound to what the buffer holds.
      std::vector<double> note(kDroneCycleSamples, 0.0);
      voice.Start(d.saHz, s, NominalPluck(random), 11, kDroneCycleSamples);
      voice.AddTo(note.data(), note.size());
      std::printf(" |");
      for (double t : {0.2, 1.0, 2.0}) {
        const Formant f = FormantAt(note, d.saHz * s.ratio, t);
        std::printf(" %.2f/%.1f", f.centreHz / 1000, f.riseDb);
        // The weakest rise is taken over all three moments, the lowest centre only at 0.2 s and
        // the highest only at 2.0 s. Comparing t for equality is exact here, as it is a copy of
        // the same literal.
        weakest = std::min(weakest, f.riseDb);
        if (t == 0.2) earliest = std::min(earliest, f.centreHz);
        if (t == 2.0) latest = std::max(latest, f.centreHz);
      }
    }
    std::printf("\n");
  }
  std::printf("lowest centre at 0.2 s %.0f Hz, highest at 2 s %.0f Hz, weakest rise %.1f dB\n",
              earliest, latest, weakest);
}

// Each pluck of a file against the same cycle made without variation.
void PluckVariation() {
  std::printf("== the four plucks against their unvaried twins (strength dB, bloom dB)\n");
  for (std::size_t i = 0; i < kDroneFiles.size(); ++i) {
    // Twin renderings with the same Sa and seed: the last argument alone differs, so what
    // separates them is the variation of the plucks.
    const std::vector<double> nominal =
        RenderTamburaCycle(kDroneFiles[i].saHz, kDroneSeed + i, false);
    const std::vector<double> varied = RenderTamburaCycle(kDroneFiles[i].saHz, kDroneSeed + i);
    const auto nominalBand = BrightBand(nominal, kSampleRate, Extent::kLoop);
    const auto variedBand = BrightBand(varied, kSampleRate, Extent::kLoop);
    std::printf("%-10s", kDroneFiles[i].name);
    for (std::size_t p : DronePluckSamples()) {
      auto levelDb = [&](const std::vector<double>& x) {
        // Level of the half second from the pluck on. subspan does not check its bounds, so that
        // stretch must lie within the cycle.
        return 20 * std::log10(Rms(std::span(x).subspan(p, kSampleRate / 2)));
      };
      // Varied minus nominal: a positive figure means a stronger pluck, or a larger bloom, than
      // the unvaried one.
      std::printf("  %+.2f/%+.2f", levelDb(varied) - levelDb(nominal),
                  BloomAfter(variedBand, p).riseDb - BloomAfter(nominalBand, p).riseDb);
    }
    std::printf("\n");
  }
}

void Swells() {
  std::printf("== partial swell, dB peak-to-peak over 0.5-3.5 s (h2..h6), each string of sr3e\n");
  for (const TamburaString& s : TamburaStrings()) {
    // Sa of the sr3e drone times the string's ratio. A string at half of Sa sounds at 82.4 Hz, and
    // its partials 2 to 6 run from 164.8 to 494.4 Hz.
    const double hz = 164.8 * s.ratio;
    TamburaVoice voice(hz);
    DeterministicRandom random(7);
    std::vector<double> note(kDroneCycleSamples, 0.0);
    voice.Start(164.8, s, NominalPluck(random), 11, kDroneCycleSamples);
    voice.AddTo(note.data(), note.size());
    std::printf("%.4f x Sa:", s.ratio);
    for (int h = 2; h <= 6; ++h) std::printf(" %.1f", PartialSwellDb(note, h * hz, 0.5, 3.5));
    std::printf("\n");
  }
}

void Balance(const std::string& folder) {
  std::printf("== balance (ungated K-weighted loudness)\n");
  for (const char* drone : data_files::kDrones) {
    const Range play = PlayTamburaLufs(folder, drone);
    std::printf("%-10s loop %.1f LUFS, Play Tambura %.1f .. %.1f LUFS (mean %.1f)\n", drone,
                DroneLufs(folder, drone), play.low, play.high, play.mean);
  }
  // Index 0 gathers the Medium mix and index 1 the High one, over both instruments together.
  double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
  for (const BalanceNote& n : BalanceNotes()) {
    const double note = NoteLufs(folder, n.instrument, n.hz);
    const double drone = DroneLufs(folder, n.drone);
    const double medium = NoteOverDroneLu(note, drone, kMediumDrone);
    const double hi = NoteOverDroneLu(note, drone, kHighDrone);
    std::printf("%-28s note %.1f LUFS  Medium %+.1f LU  High %+.1f LU\n", n.label.c_str(), note,
                medium, hi);
    low[0] = std::min(low[0], medium);
    high[0] = std::max(high[0], medium);
    low[1] = std::min(low[1], hi);
    high[1] = std::max(high[1], hi);
  }
  std::printf("note over drone: Medium %+.1f .. %+.1f LU, High %+.1f .. %+.1f LU\n", low[0],
              high[0], low[1], high[1]);
}

void Living() {
  std::printf("== living drone\n");
  for (double sa : {60.0, 138.6, 164.8, 400.0}) {
    LivingTambura drone(sa, 1);
    const std::size_t cycles = 10;
    std::vector<std::int16_t> out(cycles * kDroneCycleSamples);
    // The clock spans Render alone; building the drone and allocating the output are done before
    // it starts.
    const auto begin = std::chrono::steady_clock::now();
    drone.Render(out.data(), out.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::vector<double> x = ToDouble(out);
    // Starts at the lowest value a correlation can have and keeps the highest found at shifts of 1
    // to 9 cycles: the nearest the drone comes to repeating itself.
    double worst = -1;
    for (std::size_t k = 1; k < cycles; ++k)
      worst = std::max(worst, ShiftedCorrelation(x, k * kDroneCycleSamples));
    auto cents = [&](double ratio) {
      // Looks 3 % to either side, about 51 cents, so a partial further out of tune than that
      // cannot be reported as such.
      const double f = StrongestPartialHz(x, kSampleRate, sa * ratio * 0.97, sa * ratio * 1.03);
      return 1200 * std::log2(f / (sa * ratio));
    };
    // Share of a core is rendering time over sounding time: 0.4 s spent on 40 s of sound would be
    // 1 %.
    std::printf(
        "Sa %.1f Hz: %.2f %% of a core, rms %.1f dBFS, peak %.0f, worst cycle correlation %.3f, "
        "quietest 10 ms %.1f dB, partials %+.2f %+.2f %+.2f cents (0.5, 0.75, 1 x Sa)\n",
        sa, 100 * seconds / (static_cast<double>(out.size()) / kSampleRate), Dbfs(Rms(x)), Peak(x),
        worst, QuietestWindowDb(x, kSampleRate), cents(0.5), cents(0.75), cents(1.0));
  }
}

}  // namespace

// The living drone's setups: tuning, cycle and jawari, and its life.
void LivingSetups() {
  std::printf("== living drone setups (Sa 146.8 Hz, 8 cycles, seed 3)\n");
  const double sa = 146.8;
  // Sa and seed are the same for every setup, so rows of one table differ only by the field
  // changed. The length follows the setup's own cycle, not the fixed cycle of the drone files.
  auto track = [&](const TamburaSetup& setup, std::size_t cycles) {
    LivingTambura drone(sa, 3, setup);
    std::vector<std::int16_t> out(cycles * static_cast<std::size_t>(TamburaCycleSamples(setup)));
    drone.Render(out.data(), out.size());
    return ToDouble(out);
  };
  for (auto [tuning, name] :
       {std::pair{TamburaTuning::kPa, "pa"}, std::pair{TamburaTuning::kMa, "ma"},
        std::pair{TamburaTuning::kNi, "ni"}}) {
    TamburaSetup setup;
    setup.tuning = tuning;
    const std::vector<double> x = track(setup, 4);
    auto cents = [&](double ratio) {
      // A narrower search than in Living: 1.5 % is about 26 cents to either side.
      const double f = StrongestPartialHz(x, kSampleRate, sa * ratio * 0.985, sa * ratio * 1.015);
      return 1200 * std::log2(f / (sa * ratio));
    };
    std::printf("tuning %s: first string %+.2f cents, low Sa %+.2f, Sa %+.2f\n", name,
                cents(sounds::FirstStringRatio(tuning)), cents(0.5), cents(1.0));
  }
  for (int jawari : {0, 25, 50, 75, 100}) {
    TamburaSetup setup;
    setup.jawari = jawari;
    std::printf("jawari %3d: 2-5 kHz %.1f %% of A-weighted power\n", jawari,
                100 * MeasureLongTermSpectrum(track(setup, 4)).brightShare);
  }
  for (double cycle : {3.0, 4.0, 6.0}) {
    TamburaSetup setup;
    setup.cycleSeconds = cycle;
    const std::vector<double> x = track(setup, 8);
    // The shift for comparing cycles has to be this setup's length in samples; another one would
    // set plucks against gaps.
    const auto n = static_cast<std::size_t>(TamburaCycleSamples(setup));
    std::printf(
        "cycle %.0f s: successive cycles' envelopes correlate %.3f (whole band), %.3f (1-5 kHz); "
        "4-12 Hz share of the envelope's motion %.1f %% (1-5 kHz band)\n",
        cycle, CycleEnvelopeCorrelation(x, n),
        CycleEnvelopeCorrelation(UpperBand(x, kSampleRate, Extent::kOnce), n),
        100 * WobbleShare(UpperBand(x, kSampleRate, Extent::kOnce)));
  }
  // Draws plucks directly, without sound, so 4000 of them cost little and give steady estimates of
  // the spread.
  DeterministicRandom random(5);
  double sumT = 0, sumT2 = 0, sumG = 0, sumG2 = 0, maxG = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    const sounds::PluckVariation v = sounds::VariedPluck(random);
    sumT += v.timingSeconds, sumT2 += v.timingSeconds * v.timingSeconds;
    sumG += v.gainDb, sumG2 += v.gainDb * v.gainDb;
    maxG = std::max(maxG, std::abs(v.gainDb));
  }
  // Standard deviation as the mean of the squares less the square of the mean. Draws of 1 and 3
  // would give 10 / 2 - 16 / 4 = 1. The factor 1000 turns seconds into milliseconds.
  std::printf("plucks: timing SD %.1f ms, strength SD %.2f dB (at most +-%.2f dB)\n",
              1000 * std::sqrt(sumT2 / draws - sumT * sumT / draws / draws),
              std::sqrt(sumG2 / draws - sumG * sumG / draws / draws), maxG);
}

void PrintDroneAndBalanceFigures(const std::string& folder) {
  DroneFiles(folder);
  Formants();
  LivingSetups();
  PluckVariation();
  Swells();
  Balance(folder);
  Living();
}

}  // namespace nadavex::testing
