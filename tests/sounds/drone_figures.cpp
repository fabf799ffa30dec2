#include "drone_figures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "balance_measures.h"
#include "drone_measures.h"
#include "generate_sounds.h"
#include "library_render.h"
#include "living_tambura.h"
#include "loudness.h"
#include "signal_analysis.h"
#include "sound_constants.h"
#include "tambura_drone.h"
#include "wav_file.h"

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
using sounds::TamburaString;
using sounds::TamburaStrings;
using sounds::TamburaVoice;

namespace {

void DroneFiles(const std::string& folder) {
  std::printf("== drone files (%s)\n", folder.c_str());
  std::printf(
      "file       rms dBFS  peak  range dB  seam  bloom dB @ s (each pluck)          "
      "edge kHz at 0.2 s\n");
  for (const SruthiDrone& d : kDroneFiles) {
    const auto wav = ReadWav16Mono(folder + "/" + d.name);
    if (!wav) continue;
    const std::vector<double> x = ToDouble(wav->samples);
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
    std::printf("\n");
  }
}

// Each pluck of a file against the same cycle made without variation.
void PluckVariation() {
  std::printf("== the four plucks against their unvaried twins (strength dB, bloom dB)\n");
  for (std::size_t i = 0; i < kDroneFiles.size(); ++i) {
    const std::vector<double> nominal =
        RenderTamburaCycle(kDroneFiles[i].saHz, kDroneSeed + i, false);
    const std::vector<double> varied = RenderTamburaCycle(kDroneFiles[i].saHz, kDroneSeed + i);
    const auto nominalBand = BrightBand(nominal, kSampleRate, Extent::kLoop);
    const auto variedBand = BrightBand(varied, kSampleRate, Extent::kLoop);
    std::printf("%-10s", kDroneFiles[i].name);
    for (std::size_t p : DronePluckSamples()) {
      auto levelDb = [&](const std::vector<double>& x) {
        return 20 * std::log10(Rms(std::span(x).subspan(p, kSampleRate / 2)));
      };
      std::printf("  %+.2f/%+.2f", levelDb(varied) - levelDb(nominal),
                  BloomAfter(variedBand, p).riseDb - BloomAfter(nominalBand, p).riseDb);
    }
    std::printf("\n");
  }
}

void Swells() {
  std::printf("== partial swell, dB peak-to-peak over 0.5-3.5 s (h2..h6), each string of sr3e\n");
  for (const TamburaString& s : TamburaStrings()) {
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
    const auto begin = std::chrono::steady_clock::now();
    drone.Render(out.data(), out.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const std::vector<double> x = ToDouble(out);
    double worst = -1;
    for (std::size_t k = 1; k < cycles; ++k)
      worst = std::max(worst, ShiftedCorrelation(x, k * kDroneCycleSamples));
    auto cents = [&](double ratio) {
      const double f = StrongestPartialHz(x, kSampleRate, sa * ratio * 0.97, sa * ratio * 1.03);
      return 1200 * std::log2(f / (sa * ratio));
    };
    std::printf(
        "Sa %.1f Hz: %.2f %% of a core, rms %.1f dBFS, peak %.0f, worst cycle correlation %.3f, "
        "quietest 10 ms %.1f dB, partials %+.2f %+.2f %+.2f cents (0.5, 0.75, 1 x Sa)\n",
        sa, 100 * seconds / (static_cast<double>(out.size()) / kSampleRate), Dbfs(Rms(x)), Peak(x),
        worst, QuietestWindowDb(x, kSampleRate), cents(0.5), cents(0.75), cents(1.0));
  }
}

}  // namespace

void PrintDroneAndBalanceFigures(const std::string& folder) {
  DroneFiles(folder);
  PluckVariation();
  Swells();
  Balance(folder);
  Living();
}

}  // namespace nadavex::testing
