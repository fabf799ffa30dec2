// sounds_figures: prints the measured figures of the generated files (pitch
// error, aliasing residue, loop seams, levels, brightness over time) for
// the record. Not a test; run by hand after a build.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "balance_measures.h"
#include "data_paths.h"
#include "drone_figures.h"
#include "gamasynth.h"
#include "library_render.h"
#include "note_measures.h"
#include "signal_analysis.h"
#include "sound/sound_constants.h"
#include "sound/wav_file.h"
#include "sounds/generate_sounds.h"
#include "sounds/tbn_file.h"
#include "sounds/veena_ranges.h"

using namespace nadavex;
using namespace nadavex::sounds;
using namespace nadavex::testing;

namespace {

// Power-weighted mean frequency, for comparison with the amplitude-weighted one.
double PowerCentroidHz(const std::vector<double>& x) {
  // The sample count doubles as the transform length, so callers must pass a power of two, as the
  // 2048-sample parts in Drones are.
  const std::vector<double> spectrum = testing::MagnitudeSpectrum(x, x.size());
  // The spectrum runs from bin 0 to half the transform length, so 2 * (size - 1) recovers that
  // length: 1025 bins give 2048.
  const double binHz = kSampleRate / static_cast<double>(2 * (spectrum.size() - 1));
  double weighted = 0, total = 0;
  // Bin 0 is left out because a constant offset would add to the total but not to the weighted
  // sum, pulling the mean down.
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    weighted += static_cast<double>(k) * binHz * spectrum[k] * spectrum[k];
    total += spectrum[k] * spectrum[k];
  }
  return weighted / total;
}

// Level with the ear's A weighting, in dB re full scale.
double AWeightedDbfs(const std::vector<double>& x) {
  const std::vector<double> spectrum = testing::MagnitudeSpectrum(x, x.size());
  const double binHz = kSampleRate / static_cast<double>(2 * (spectrum.size() - 1));
  double weighted = 0, plain = 0;
  for (std::size_t k = 1; k < spectrum.size(); ++k) {
    const double f2 = std::pow(static_cast<double>(k) * binHz, 2);
    // The A-weighting curve written in squared frequency; its constants are squared corner
    // frequencies, for example 20.6 Hz squared is 424.36.
    const double ra =
        148693636.0 * f2 * f2 /
        ((f2 + 424.36) * std::sqrt((f2 + 11599.29) * (f2 + 544496.41)) * (f2 + 148693636.0));
    const double gain = ra * 1.2589;  // +2.0 dB: unity at 1 kHz
    // The gain applies to amplitude, so it is squared to weight power.
    weighted += spectrum[k] * spectrum[k] * gain * gain;
    plain += spectrum[k] * spectrum[k];
  }
  // Only the ratio of weighted to plain power comes from the spectrum, so the window's and
  // transform's own scaling cancels. The absolute level comes from the RMS of the unwindowed
  // samples.
  return testing::Dbfs(testing::Rms(x)) + 10 * std::log10(weighted / plain);
}

// Works in three passes: pitch error and attack residue over a grid of pitches, loudness of single
// notes, then the highest peak of notes mixed with drones. Each pass loads an instrument's table
// before rendering with it, and the same drone buffer goes to both calls.
void PitchAndAliasing() {
  std::printf("== notes through the library (drone weight 0)\n");
  DroneBuffer drone;
  double worstPitch[2] = {0, 0};
  // Slots 0 to 4 hold the veena's table sets and slot 5 the flute. The -200 dB start is a floor
  // that any larger residue replaces.
  double worstResidue[6] = {-200, -200, -200, -200, -200, -200};
  for (int instrument : {kVeena, kFlute}) {
    if (LoadIntoLibrary(TableFileFor(instrument), kSilenceFile, instrument, drone) != 0) {
      std::printf("load failed\n");
      return;
    }
    std::vector<float> pitches;
    if (instrument == kVeena) {
      for (float hz = 120; hz <= 900; hz += 3.7f) pitches.push_back(hz);
    } else {
      for (float hz = 520; hz <= 1580; hz += 9.1f) pitches.push_back(hz);
    }
    for (float hz : pitches) {
      const RenderedNote r = RenderPlayedNote(instrument, hz, kPlayButtonCs, 0, drone);
      // The search stays within 3 % of the wanted pitch, which keeps other harmonics out but also
      // caps the error that can be reported at about 3 %.
      const double found = testing::StrongestPartialHz(r.note, kSampleRate, hz * 0.97, hz * 1.03);
      const double err = std::abs(found / hz - 1) * 100;
      // The veena's lower pitches get the longer window, so the fit still sees several cycles. The
      // note must hold at least this many samples, since the copy below takes them
      // unconditionally.
      const std::size_t window = instrument == kVeena ? 1320 : 551;
      const std::vector<double> attack(r.note.begin(), r.note.begin() + static_cast<long>(window));
      // The fit follows the phase recorded with the rendering rather than one computed from hz.
      // Both the attack and tableCycles are indexed from the note's first sample.
      const double residue =
          10 * std::log10(testing::HarmonicResidue(
                   attack, kSampleRate, hz, [&](std::size_t n) { return r.tableCycles[n]; }));
      // The set number must stay below 5, or a veena residue would land in the flute's slot.
      const int slot = instrument == kVeena ? VeenaTableSet(hz) : 5;
      if (instrument == kVeena && hz > 5512.5 / 6) continue;  // beyond the veena's roaming range
      worstPitch[instrument == kVeena ? 0 : 1] =
          std::max(worstPitch[instrument == kVeena ? 0 : 1], err);
      worstResidue[slot] = std::max(worstResidue[slot], residue);
    }
  }
  std::printf("worst pitch error: veena %.4f %%, flute %.4f %%\n", worstPitch[0], worstPitch[1]);
  for (int s = 0; s < 5; ++s)
    std::printf("worst residue veena set %d: %.1f dB\n", s, worstResidue[s]);
  std::printf("worst residue flute: %.1f dB\n", worstResidue[5]);

  // Loudness of the two instruments over a 0.7 s step note, A weighted.
  for (auto [instrument, hz] : {std::pair{kVeena, 164.8f}, std::pair{kVeena, 247.2f},
                                std::pair{kFlute, 659.2f}, std::pair{kFlute, 988.8f}}) {
    // The list moves from veena to flute, so the table is loaded again for each entry.
    LoadIntoLibrary(TableFileFor(instrument), kSilenceFile, instrument, drone);
    const RenderedNote r = RenderPlayedNote(instrument, hz, kStepButtonCs, 0, drone);
    std::printf("%s %.1f Hz, 0.7 s note: RMS %.1f dBFS, A-weighted %.1f dBFS, peak %.0f\n",
                instrument == kVeena ? "veena" : "flute", hz, testing::Dbfs(testing::Rms(r.note)),
                AWeightedDbfs(r.note), testing::Peak(r.note));
  }

  // For each drone this renders 21 mixes: three weights at four veena pitches and three flute
  // pitches. The peak is taken over r.all, not over r.note as in the passes above.
  double loudest = 0;
  for (int instrument : {kVeena, kFlute}) {
    for (const auto& d : kDroneFiles) {
      for (int w : {8, 9, 20}) {
        for (float hz : instrument == kVeena ? std::vector<float>{130, 250, 350, 600}
                                             : std::vector<float>{523.2f, 1000, 1568}) {
          LoadIntoLibrary(TableFileFor(instrument), d.name, instrument, drone);
          const RenderedNote r = RenderPlayedNote(instrument, hz, 400, w, drone);
          loudest = std::max(loudest, testing::Peak(r.all));
        }
      }
    }
  }
  std::printf("loudest mix peak (weights 8, 9, 20, every drone): %.0f\n", loudest);
}

// How long each balance note of the veena stands 6 LU over the High drone.
void VeenaOverDrone() {
  std::printf("== veena over the High drone (400 ms momentary loudness, window centres)\n");
  // Starts far above any note length, so the first measured time replaces it.
  double shortest = 1e9;
  for (const BalanceNote& n : BalanceNotes()) {
    if (n.instrument != kVeena) continue;
    DroneBuffer drone;
    LoadInstrument(kVeena, drone);
    // The note is rendered with drone weight 0 because the drone enters the comparison below as a
    // loudness figure; mixing it in as well would count it twice.
    const RenderedNote r =
        RenderPlayedNote(kVeena, static_cast<float>(n.hz), kPlayButtonCs, 0, drone);
    const double t =
        SecondsAboveDrone(r, DroneLufs(NADAVEX_TEST_BIN_DIR, n.drone), kHighDrone, 6.0);
    shortest = std::min(shortest, t);
    std::printf("%-28s >= 6 LU over the High drone until %.2f s\n", n.label.c_str(), t);
  }
  std::printf("shortest: %.2f s\n", shortest);
}

// Judges each drone as a loop: how ordinary the join from last to first sample looks, how loud it
// is, and how its brightness varies. A second part follows the brightness of one file through
// time.
void Drones() {
  std::printf("== drones\n");
  for (const auto& d : kDroneFiles) {
    const auto wav = ReadWav16Mono(testing::BinPath(d.name));
    if (!wav) continue;
    const std::vector<double> x = testing::ToDouble(wav->samples);
    const std::size_t n = x.size();
    std::vector<double> steps, bends;
    // Steps and bends inside the file form the populations against which the seam is ranked. The
    // join itself is left out of both.
    for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    for (std::size_t i = 1; i + 1 < n; ++i)
      bends.push_back(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
    // The loop plays x[n - 1] and then x[0]. A rank near 50 means an ordinary step; one near 100
    // means a jump larger than almost all others in the file, which may be heard as a click.
    const double seam = testing::PercentileRank(steps, std::abs(x[0] - x[n - 1]));
    // A bend needs three samples, so two of them straddle the join: one centred on the first
    // sample and one on the last.
    const double bendA = testing::PercentileRank(bends, std::abs(x[1] - 2 * x[0] + x[n - 1]));
    const double bendB = testing::PercentileRank(bends, std::abs(x[0] - 2 * x[n - 1] + x[n - 2]));
    const double rmsDb = testing::Dbfs(testing::Rms(x));
    const double peak = testing::Peak(x);
    std::vector<double> centroids, powerCentroids;
    // Windows of 2048 samples start 1102 apart and so overlap by 946; a shorter remainder at the
    // end is dropped. The file needs at least 2048 samples, because the means and extremes below
    // require one window or more.
    for (std::size_t at = 0; at + 2048 <= n; at += 1102) {
      const std::vector<double> part(x.begin() + static_cast<long>(at),
                                     x.begin() + static_cast<long>(at) + 2048);
      centroids.push_back(testing::SpectralCentroidHz(part, kSampleRate));
      powerCentroids.push_back(PowerCentroidHz(part));
    }
    double powerMean = 0;
    for (double c : powerCentroids) powerMean += c;
    powerMean /= static_cast<double>(powerCentroids.size());
    double mean = 0;
    for (double c : centroids) mean += c;
    mean /= static_cast<double>(centroids.size());
    // Crest is the peak over the RMS in dB, so it does not depend on the drone's overall level.
    std::printf(
        "%-9s seam step %4.1f %%ile, bends %4.1f / %4.1f %%ile; RMS %.1f dBFS, peak %.0f "
        "(%.1f dBFS), crest %.1f dB; centroid %.0f-%.0f Hz, mean %.0f Hz; power-weighted "
        "%.0f-%.0f, mean %.0f Hz\n",
        d.name, seam, bendA, bendB, rmsDb, peak, testing::Dbfs(peak),
        testing::ToDb(peak / testing::Rms(x)),
        *std::min_element(centroids.begin(), centroids.end()),
        *std::max_element(centroids.begin(), centroids.end()), mean,
        *std::min_element(powerCentroids.begin(), powerCentroids.end()),
        *std::max_element(powerCentroids.begin(), powerCentroids.end()), powerMean);
  }
  const auto wav = ReadWav16Mono(testing::BinPath("sr3e.wav"));
  if (!wav) return;
  const std::vector<double> x = testing::ToDouble(wav->samples);
  std::printf(
      "sr3e.wav centroid every 0.5 s (2048-sample window from there; plucks at 0.2, 1.0, "
      "1.8, 2.6 s):\n ");
  for (int i = 0; i < 8; ++i) {
    std::vector<double> part(2048);
    // The index wraps at the end of the file, so a late window continues with the opening samples,
    // as the loop does when played.
    for (std::size_t k = 0; k < part.size(); ++k)
      part[k] = x[(i * 5512 + 5 * (i > 0) + k) % x.size()];
    std::printf(" %.1fs %.0f/%.0f", i * 0.5, testing::SpectralCentroidHz(part, kSampleRate),
                PowerCentroidHz(part));
  }
  std::printf("\n");
}

// Reads the stored tables directly, without rendering, and prints RMS and peak for each stage of
// the first five veena sets and of one flute set.
void Tables() {
  std::printf("== tables\n");
  const auto veena = ReadTbn(testing::BinPath(kVeenaTableFile), kTableSets);
  const auto flute = ReadTbn(testing::BinPath(kFluteTableFile), kTableSets);
  if (!veena || !flute) return;
  auto describe = [](const Table& t) {
    double sum = 0;
    int peak = 0;
    for (std::int16_t s : t) {
      sum += static_cast<double>(s) * s;
      // Widened to int before taking the magnitude, since 32768, the magnitude of the lowest
      // sample value, does not fit in 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return std::pair{testing::Dbfs(std::sqrt(sum / static_cast<double>(t.size()))), peak};
  };
  for (int set = 0; set < 5; ++set) {
    std::printf("veena set %d:", set);
    for (const Table& t : veena->sets[static_cast<std::size_t>(set)].stages) {
      const auto [rmsDb, peak] = describe(t);
      std::printf("  %.1f dBFS/%d", rmsDb, peak);
    }
    std::printf("\n");
  }
  std::printf("flute set 3:");
  for (const Table& t : flute->sets[3].stages) {
    const auto [rmsDb, peak] = describe(t);
    std::printf("  %.1f dBFS/%d", rmsDb, peak);
  }
  std::printf("\n");
}

// ---- The notes' design targets: veena decay, onset, set boundaries and
// aliasing; flute motion; loudness, pitch and DC over the program's notes.

std::vector<float> VeenaGrid(float lowest, float highest) {
  // Pitches rise by 1.5 %, about 26 cents a step, so low and high ranges are covered equally
  // densely in musical terms. The list is neither sorted nor free of duplicates, which suits
  // callers that only keep a worst or lowest value.
  std::vector<float> pitches;
  for (float hz = lowest; hz <= highest; hz *= 1.015f) pitches.push_back(hz);
  // Two pitches 0.2 Hz apart straddle each set boundary, so the last note of one set and the first
  // of the next are both measured. These are added whatever the lowest and highest arguments are.
  for (float top : kVeenaSetTopsHz) {
    pitches.push_back(top - 0.1f);
    pitches.push_back(top + 0.1f);
  }
  // The multiplied steps seldom land exactly on the top pitch, so it is added by hand.
  pitches.push_back(highest);
  return pitches;
}

// Prints the figures in sections that depend on which instrument is loaded. The veena loaded here
// serves everything up to the residue figures; after that, each section loads what it renders.
// Keep a load ahead of any section that is moved.
void NoteTargets() {
  std::printf("== note targets (150 cs notes, drone weight 0, edges not faded)\n");
  DroneBuffer drone;
  if (!LoadInstrument(kVeena, drone)) return;
  double worstLast[5], worstHalf[5], worstFirst[5];
  // Worst cases kept with max start at -200 dB. The half-second level is kept with min and starts
  // at 0, because a level relative to the loudest 20 ms should not exceed 0 dB. A set that no
  // pitch falls in would print these starting values.
  for (int s = 0; s < 5; ++s) worstLast[s] = -200, worstHalf[s] = 0, worstFirst[s] = -200;
  for (float hz : VeenaGrid(130.0f, 800.0f)) {
    const VeenaShape v = MeasureVeenaShape(hz, drone);
    const auto s = static_cast<std::size_t>(VeenaTableSet(hz));
    worstLast[s] = std::max(worstLast[s], v.lastDb);
    worstHalf[s] = std::min(worstHalf[s], v.halfSecondDb);
    worstFirst[s] = std::max(worstFirst[s], v.firstSampleDb);
  }
  for (int s = 0; s < 5; ++s) {
    std::printf(
        "veena set %d: last 20 ms worst %.1f dB, at 0.5 s lowest %.1f dB (re loudest 20 ms); "
        "first sample worst %.1f dB re peak\n",
        s, worstLast[s], worstHalf[s], worstFirst[s]);
  }
  double lowest1[5], lowest14[5];
  for (int s = 0; s < 5; ++s) lowest1[s] = 0, lowest14[s] = 0;
  double worstRatio = 1e9, fallGap = 1e9;
  for (float hz : VeenaGrid(130.0f, 800.0f)) {
    const VeenaShape v = MeasureVeenaShape(hz, drone);
    const auto s = static_cast<std::size_t>(VeenaTableSet(hz));
    lowest1[s] = std::min(lowest1[s], v.oneSecondDb);
    lowest14[s] = std::min(lowest14[s], v.onePointFourDb);
    const VeenaPluck p = MeasureVeenaPluck(hz, drone);
    worstRatio = std::min(worstRatio, p.centroidRatio);
    // Takes the smaller fall of h4 and h8 and subtracts the fall of h1. Falls of 6, 14 and 20 dB
    // for h1, h4 and h8 give 14 - 6 = 8; a negative gap means an upper harmonic faded less than
    // the fundamental.
    fallGap = std::min(fallGap, std::min(p.fallDb[1], p.fallDb[2]) - p.fallDb[0]);
  }
  std::printf("veena 20 ms level re loudest 20 ms, lowest by set, at 1.0 s:");
  for (double v : lowest1) std::printf(" %.1f", v);
  std::printf(" dB; at 1.4 s:");
  for (double v : lowest14) std::printf(" %.1f", v);
  std::printf(" dB\n");
  std::printf(
      "veena onset centroid (first 23 ms) over the centroid at 0.3 s, lowest: %.2f; h4/h8 fall "
      "0.05 -> 0.9 s minus h1's, smallest: %+.1f dB\n",
      worstRatio, fallGap);
  for (float hz : {130.0f, 146.8f, 164.8f, 185.0f, 199.9f}) {
    const VeenaPluck p = MeasureVeenaPluck(hz, drone);
    std::printf(
        "veena %.1f Hz pluck: h8-h16 %.1f dB re h1, centroid ratio %.2f, fall h1/h4/h8 "
        "%.1f/%.1f/%.1f dB\n",
        hz, p.bandDb, p.centroidRatio, p.fallDb[0], p.fallDb[1], p.fallDb[2]);
  }
  for (float top : kVeenaSetTopsHz) {
    const BoundaryStep b = MeasureBoundary(top, drone);
    std::printf(
        "veena boundary %.0f Hz: centroid %+.1f / %+.1f / %+.1f %% at 0 / 0.6 / 1.2 s, "
        "loudness %+.2f LU\n",
        top, b.centroidChangePercent[0], b.centroidChangePercent[1], b.centroidChangePercent[2],
        b.loudnessStepLu);
  }
  // Prints the absolute centroids beside the percentage changes above. The two notes differ by
  // only 0.2 Hz, so a clear difference between them comes from the change of table set, not from
  // pitch.
  for (float top : kVeenaSetTopsHz) {
    const RenderedNote below = RenderPlayedNote(kVeena, top - 0.1f, kPlayButtonCs, 0, drone);
    const RenderedNote above = RenderPlayedNote(kVeena, top + 0.1f, kPlayButtonCs, 0, drone);
    std::printf("  centroids at %.0f Hz below/above:", top);
    for (double t : kCentroidTimes) {
      std::printf(" %.0f/%.0f", CentroidAtHz(below, t), CentroidAtHz(above, t));
    }
    std::printf(" Hz\n");
  }
  double worstResidue[5] = {-200, -200, -200, -200, -200};
  // This grid reaches 1100 Hz, beyond the 800 Hz of the shape measurements, because higher notes
  // have less room for harmonics below Nyquist.
  for (float hz : VeenaGrid(130.0f, 1100.0f)) {
    const RenderedNote r = RenderPlayedNote(kVeena, hz, kPlayButtonCs, 0, drone);
    const auto s = static_cast<std::size_t>(VeenaTableSet(hz));
    worstResidue[s] = std::max(worstResidue[s], AttackResidueDb(r, hz));
  }
  std::printf("veena residue worst up to 1100 Hz by set:");
  for (double r : worstResidue) std::printf(" %.1f", r);
  std::printf(" dB\n");

  // Pitch in cents and DC over the program's notes; loudness of sruthi E.
  for (int instrument : {kVeena, kFlute}) {
    LoadInstrument(instrument, drone);
    double worstCents = 0, worstDc = 0;
    for (float hz : ProgramNotes(instrument)) {
      const RenderedNote r = RenderPlayedNote(instrument, hz, kPlayButtonCs, 0, drone);
      // The error is taken without its sign, so sharp and flat notes count alike.
      worstCents = std::max(worstCents, std::abs(PitchErrorCents(instrument, hz, drone)));
      // Samples are summed with their signs, so the wave's swings largely cancel and what remains
      // is the note's constant offset.
      double mean = 0;
      for (double v : r.note) mean += v;
      worstDc = std::max(worstDc, std::abs(mean / static_cast<double>(r.note.size())));
    }
    const auto file = ReadTbn(BinPath(TableFileFor(instrument)), kTableSets);
    // The same mean is taken on the stored tables, which helps tell an offset already in a table
    // from one that arises in playback.
    double worstTableMean = 0;
    for (const TableSet& set : file->sets) {
      for (const Table& t : set.stages) {
        double sum = 0;
        for (std::int16_t v : t) sum += v;
        worstTableMean = std::max(worstTableMean, std::abs(sum / static_cast<double>(t.size())));
      }
    }
    std::printf(
        "%s program notes: worst pitch error %.3f cent, worst mean of a note's samples "
        "%.2f LSB, worst mean of a table %.3f LSB\n",
        instrument == kVeena ? "veena" : "flute", worstCents, worstDc, worstTableMean);
  }
  for (int cs : {kStepButtonCs, kPlayButtonCs}) {
    // Each flute pitch is two octaves above its veena partner: 164.8 * 4 = 659.2 and 247.2 * 4 =
    // 988.8.
    for (auto [veenaHz, fluteHz] : {std::pair{164.8f, 659.2f}, std::pair{247.2f, 988.8f}}) {
      LoadInstrument(kVeena, drone);
      const double veena = NoteLoudnessLufs(RenderPlayedNote(kVeena, veenaHz, cs, 0, drone));
      LoadInstrument(kFlute, drone);
      const double flute = NoteLoudnessLufs(RenderPlayedNote(kFlute, fluteHz, cs, 0, drone));
      std::printf(
          "%3d cs: veena %.1f Hz %.2f LUFS, flute %.1f Hz %.2f LUFS, flute - veena %+.2f "
          "LU\n",
          cs, veenaHz, veena, fluteHz, flute, flute - veena);
    }
  }
  // Repeats the comparison as a mean over each instrument's notes, so the balance does not rest on
  // the two pairs above. Index 0 is the veena and 1 the flute.
  for (int cs : {kStepButtonCs, kPlayButtonCs}) {
    double mean[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const int instrument = i == 0 ? kVeena : kFlute;
      LoadInstrument(instrument, drone);
      mean[i] = MeanProgramLoudnessLufs(instrument, cs, drone);
    }
    std::printf(
        "%3d cs, mean over the program's notes: veena %.2f LUFS, flute %.2f LUFS, flute - "
        "veena %+.2f LU\n",
        cs, mean[0], mean[1], mean[1] - mean[0]);
  }
  LoadInstrument(kFlute, drone);
  // In the early and late levels, index 0 is the second harmonic and index 1 the third, both
  // relative to the first. The printed changes drop the sign, so they show the amount of motion
  // and not its direction.
  for (float hz : {523.2f, 659.2f, 784.0f, 988.8f, 1318.4f, 1568.0f}) {
    const FluteMotion m = MeasureFluteMotion(hz, drone);
    std::printf(
        "flute %.1f Hz: h2 %.1f -> %.1f dB, h3 %.1f -> %.1f dB re h1 (changes %.1f, %.1f); "
        "first %.0f dB, last %.0f dB re peak; breath h3 %+.1f dB re sustain; %.2f LUFS\n",
        hz, m.earlyDb[0], m.lateDb[0], m.earlyDb[1], m.lateDb[1],
        std::abs(m.lateDb[0] - m.earlyDb[0]), std::abs(m.lateDb[1] - m.earlyDb[1]), m.firstSampleDb,
        m.lastSampleDb, m.breathDb,
        NoteLoudnessLufs(RenderPlayedNote(kFlute, hz, kPlayButtonCs, 0, drone)));
  }
}

}  // namespace

// The first argument picks one section, and without it all of them run. An unknown name prints
// nothing and still returns 0.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "tables") Tables();
  if (only.empty() || only == "drones") Drones();
  if (only.empty() || only == "notes") PitchAndAliasing();
  if (only.empty() || only == "targets") NoteTargets();
  // This section belongs to the targets but can also be run alone as "over".
  if (only.empty() || only == "targets" || only == "over") VeenaOverDrone();
  // The second argument replaces the directory for this section only; the others keep their own
  // paths. As it comes second, a section name has to be given before it.
  if (only.empty() || only == "balance")
    PrintDroneAndBalanceFigures(argc > 2 ? argv[2] : NADAVEX_TEST_BIN_DIR);
  return 0;
}
