// Phrases and exercises from the built tool, measured on the files it
// writes: every note's pitch against its just ratio over Sa, every swara's
// onset against its place on the beat grid, and the tala's clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "music/exercises.h"
#include "music/raga_catalog.h"
#include "music/sruthis.h"
#include "music/talas.h"
#include "render/render_engine.h"
#include "render/tala_clicks.h"
#include "run_command.h"
#include "sound/living_tambura.h"
#include "sound/wav_file.h"
#include "temp_folder.h"
#include "track_measure.h"

namespace nadavex {
namespace {

using testing::CommandResult;
using testing::Lines;
using testing::ListFolder;
using testing::MeasuredHz;
using testing::MeasuredOnset;
using testing::RunCommand;
using testing::TempFolder;

constexpr int kRate = GAMASYNTH_SAMPLE_RATE;
// 0.15 × 11025 = 1653.75, cut to a whole sample. Like the other sample counts below it is a
// literal, so a change of kRate means working them out again.
constexpr std::size_t kLeadIn = 1653;  // 0.15 s, as before a note
const std::string kRenderer = NADAVEX_TEST_RENDERER;

CommandResult Render(std::vector<std::string> args) {
  args.insert(args.begin(), kRenderer);
  return RunCommand(args);
}

// Renders into a folder of its own and returns the samples, which are in memory before the folder
// goes. The checks are EXPECT because gtest's ASSERT needs a void function; an unreadable file
// gives an empty vector, so callers check the size before indexing.
std::vector<int16_t> Track(std::vector<std::string> args) {
  TempFolder dir;
  args.insert(args.end(), {"-o", dir.File("t.wav")});
  const CommandResult r = Render(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto wav = sounds::ReadWav16Mono(dir.File("t.wav"));
  EXPECT_TRUE(wav.has_value());
  return wav ? wav->samples : std::vector<int16_t>{};
}

const music::RagaCatalog& Catalog() {
  static const music::RagaCatalog catalog;
  return catalog;
}

// Sharp is positive: 441 Hz against 440 Hz is about 3.9 cents. The 0 Hz that MeasuredHz returns
// for too short a span becomes minus infinity, which fails the one-cent checks.
double Cents(double hz, double reference) {
  return 1200.0 * std::log2(hz / reference);
}

std::vector<std::string> Fields(const std::string& line) {
  // Starting with one empty field keeps empty columns countable: three tabs give four fields, and
  // an empty line gives one.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

TEST(RenderTrack, TheRagaListHasTheMelakartasByNumberThenTheJanyaRagas) {
  const CommandResult r = Render({"--list-ragas"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // Has to stop the test on failure, since rows are matched to catalog entries by index below.
  ASSERT_EQ(lines.size(), Catalog().All().size());
  EXPECT_GE(lines.size(), 72u + 40u);
  EXPECT_EQ(lines.front(), "1\tKanakangi\tS R1 G1 M1 P D1 N1 S'\tS' N1 D1 P M1 G1 R1 S");
  EXPECT_EQ(lines[14], "15\tMayamalavagowla\tS R1 G3 M1 P D1 N3 S'\tS' N3 D1 P M1 G3 R1 S");
  EXPECT_EQ(lines[71], "72\tRasikapriya\tS R3 G3 M2 P D3 N3 S'\tS' N3 D3 P M2 G3 R3 S");
  EXPECT_EQ(lines.back(), "j66\tAmritavarshini\tS G3 M2 P N3 S'\tS' N3 P M2 G3 S");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    ASSERT_EQ(f.size(), 4u) << lines[i];
    // The first 72 rows count from 1. Later ones carry "j" and their parent's number, not their
    // own place in the list.
    EXPECT_EQ(f[0],
              i < 72 ? std::to_string(i + 1) : "j" + std::to_string(Catalog().All()[i].parent));
  }
}

TEST(RenderTrack, TheExerciseListHasEveryExerciseWithItsTala) {
  const CommandResult r = Render({"--list-exercises"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), music::Exercises().size());
  EXPECT_GE(lines.size(), 14u + 8u + 4u + 4u + 4u + 7u);
  EXPECT_EQ(lines.front(), "sarali-1\tAdi\tS R G M | P D | N S' || S' N D P | M G | R S ||");
  EXPECT_TRUE(lines.back().starts_with("alankaram-eka\tChatushra jati Eka\t")) << lines.back();
  for (const std::string& line : lines) EXPECT_EQ(Fields(line).size(), 3u) << line;
}

// Refused before any file is touched: status 2, one line naming the fault.
TEST(RenderTrack, RefusalsAreOneLineWithStatus2AndNoFile) {
  struct Case {
    std::vector<std::string> args;
    // Without the program's name and the line break; the loop adds both and compares the whole of
    // standard error, so an extra line fails too.
    std::string error;
  };
  const Case cases[] = {
      {{"--raga", "Mohanm", "--phrase", "S R2"},
       "no raga is named \"Mohanm\"; the nearest names are Mohanam, Sahana and Pavani"},
      {{"--raga", "Mayamalavagowla", "--phrase", "S R1 G3 M2"},
       "--phrase: M2 is not a swara of Mayamalavagowla"},
      {{"--exercise", "sarali-3", "--raga", "Mohanam"},
       "Mohanam has no M, N, which this exercise needs"},
      {{"--exercise", "sarali-3", "--raga", "Kalyani", "--bpm", "150"},
       "--bpm must be a whole number of beats a minute from 30 to 120, not \"150\""},
      {{"--exercise", "sarali-3", "--raga", "Kalyani", "--speed", "4"},
       "--speed must be 1, 2 or 3, not \"4\""},
      {{"--phrase", "S R2 G3"}, "--phrase needs --raga NAME; see nadavex-render --list-ragas"},
  };
  for (const Case& k : cases) {
    TempFolder dir;
    std::vector<std::string> args = k.args;
    args.insert(args.end(), {"-o", dir.File("x.wav")});
    const CommandResult r = Render(args);
    EXPECT_EQ(r.exitCode, 2) << k.error;
    EXPECT_EQ(r.err, "nadavex-render: " + k.error + "\n");
    // ListFolder shows hidden names as well, so a temporary file left behind would also fail this.
    EXPECT_EQ(ListFolder(dir.Path()), "");
  }
}

// Totals of the sweep, filled through a pointer because the ASSERT_EQ in SweepArohanas forces that
// function to return void.
struct Sweep {
  double worstCents = 0;
  int notes = 0;
};

// Every note of each melakarta's arohana rendered as a phrase, measured
// over its steady middle against Sa x its just ratio.
void SweepArohanas(int firstNumber, int lastNumber, Sweep* sweep) {
  for (int number = firstNumber; number <= lastNumber; ++number) {
    const music::Raga& raga = Catalog().Melakarta(number);
    const std::string phrase = music::FormatSwaras(raga.arohana);
    for (std::size_t sruthi : {0u, 4u}) {
      for (const char* instrument : {"veena", "flute"}) {
        const std::vector<int16_t> track =
            Track({"--raga", raga.name, "--phrase", phrase, "--sruthi", music::kSruthis[sruthi].key,
                   "--instrument", instrument});
        // The flute is expected two octaves above the veena, hence four times Sa. The first letter
        // is enough to tell these two names apart.
        const double sa = music::kSruthis[sruthi].saHz * (instrument[0] == 'f' ? 4 : 1);
        const std::size_t step = 7717;  // 70 cs
        // A phrase is the lead-in and equal notes with nothing after them: eight swaras give 1653
        // + 8 × 7717 = 63389 samples. The windows below rely on that layout, so a wrong length
        // ends the sweep.
        ASSERT_EQ(track.size(), kLeadIn + raga.arohana.size() * step) << raga.name;
        for (std::size_t i = 0; i < raga.arohana.size(); ++i) {
          const double expected = sa * music::RatioOf(raga.arohana[i]);
          const std::size_t start = kLeadIn + i * step;
          // Leaves out 551 samples (50 ms) after the note's start and 331 (30 ms) before its end,
          // clear of the changes between notes. The first note is measured from sample 2204 to
          // 9039.
          const double hz = MeasuredHz(track, start + 551, start + step - 331, expected, kRate);
          const double cents = Cents(hz, expected);
          EXPECT_LE(std::abs(cents), 1.0) << raga.name << " " << instrument << " sruthi "
                                          << music::kSruthis[sruthi].key << " note " << i;
          sweep->worstCents = std::max(sweep->worstCents, std::abs(cents));
          ++sweep->notes;
        }
      }
    }
  }
}

TEST(RenderTrack, EveryArohanaNoteIsWithinACentOfItsJustRatio) {
  Sweep sweep;
  SweepArohanas(1, 72, &sweep);
  // A failed ASSERT in the sweep returns only from SweepArohanas, so the count also shows that it
  // reached the end: 72 ragas × 8 swaras × 2 sruthis × 2 instruments = 2304 notes.
  EXPECT_EQ(sweep.notes, 72 * 8 * 4);
  RecordProperty("worst_cents", std::to_string(sweep.worstCents));
  std::printf("arohana notes: %d, worst %.3f cents\n", sweep.notes, sweep.worstCents);
}

// The swaras of an exercise as the raga model times them, on the grid after
// the count-in: (first sample, last sample, Hz).
struct Expected {
  // Both ends stay fractional and are made whole only where they index the track, so rounding does
  // not add up from swara to swara.
  double start;
  double end;
  double hz;
};

std::vector<Expected> GridOf(const char* id, const char* raga, int speed, int bpm, double sa) {
  const music::Exercise& exercise = *music::FindExercise(id).Value();
  const auto places =
      music::InRaga(music::ReadExercise(exercise).Value(), *Catalog().Find(raga).Value());
  const int countIn = music::TalaById(exercise.talaId).Value().BeatCount();
  const double beat = 60.0 * kRate / bpm;
  const auto timed = music::TimedSwaras(places.Value(), speed);
  std::vector<Expected> grid;
  for (const music::TimedSwara& s : timed.Value()) {
    // The count-in, one cycle of the tala, pushes each swara later. With 8 beats of it at 60 bpm,
    // a swara at beat 2 starts at 1653 + 10 × 11025 = 111903.
    grid.push_back({kLeadIn + (countIn + s.startBeat) * beat,
                    kLeadIn + (countIn + s.startBeat + s.beats) * beat,
                    sa * music::RatioOf(s.swara)});
  }
  return grid;
}

TEST(RenderTrack, EverySwaraOfAnExerciseStartsOnItsPlaceAtItsPitch) {
  struct Case {
    const char* exercise;
    const char* raga;
    int speed;
    int bpm;
    const char* instrument;
    const char* sruthi;
  };
  const Case cases[] = {
      {"sarali-3", "Mayamalavagowla", 1, 60, "veena", "C"},
      {"sarali-3", "Mayamalavagowla", 2, 90, "veena", "G"},
      {"janta-2", "Kalyani", 3, 60, "flute", "E"},
      {"melsthayi-1", "Kharaharapriya", 2, 75, "flute", "D"},
      {"mandrasthayi-1", "Shankarabharanam", 1, 45, "veena", "G"},
      {"alankaram-ata", "Shanmukhapriya", 3, 50, "veena", "F"},
      {"sarali-5", "Shankarabharanam", 3, 120, "veena", "C"},
      {"dhattu-1", "Mayamalavagowla", 3, 120, "flute", "G"},
  };
  double worstMs = 0;
  double worstCents = 0;
  for (const Case& k : cases) {
    // Clicks are off because one on a swara's beat would sound over the onset being measured.
    const std::vector<int16_t> track =
        Track({"--exercise", k.exercise, "--raga", k.raga, "--speed", std::to_string(k.speed),
               "--bpm", std::to_string(k.bpm), "--instrument", k.instrument, "--sruthi", k.sruthi,
               "--tala-clicks", "off"});
    double sa = 0;
    for (const music::Sruthi& s : music::kSruthis) {
      if (std::string(s.key) == k.sruthi) sa = s.saHz * (k.instrument[0] == 'f' ? 4 : 1);
    }
    const std::vector<Expected> grid = GridOf(k.exercise, k.raga, k.speed, k.bpm, sa);
    // An empty grid would run no checks and pass.
    ASSERT_FALSE(grid.empty());
    double caseMs = 0;
    double caseCents = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const auto place = static_cast<std::size_t>(std::lround(grid[i].start));
      const std::size_t onset = MeasuredOnset(track, place, kRate);
      // Taken from the unrounded start, so rounding place adds nothing to the error. Late is
      // positive, and the 5 ms allowed either way are about 55 samples.
      const double ms = 1000.0 * (static_cast<double>(onset) - grid[i].start) / kRate;
      EXPECT_LE(std::abs(ms), 5.0) << k.exercise << " swara " << i;
      const auto end = static_cast<std::size_t>(grid[i].end);
      // The trims, about 20 ms and 15 ms, are shorter than the phrase test's to leave more of a
      // short swara: MeasuredHz needs a little over two periods.
      const double hz = MeasuredHz(track, place + 220, end - 165, grid[i].hz, kRate);
      const double cents = Cents(hz, grid[i].hz);
      EXPECT_LE(std::abs(cents), 1.0) << k.exercise << " swara " << i;
      caseMs = std::max(caseMs, std::abs(ms));
      caseCents = std::max(caseCents, std::abs(cents));
    }
    std::printf(
        "%s in %s, speed %d at %d bpm, %s: %zu swaras, worst onset %.2f ms, worst "
        "pitch %.3f cents\n",
        k.exercise, k.raga, k.speed, k.bpm, k.instrument, grid.size(), caseMs, caseCents);
    worstMs = std::max(worstMs, caseMs);
    worstCents = std::max(worstCents, caseCents);
  }
  std::printf("exercise swaras: worst onset %.2f ms, worst pitch %.3f cents\n", worstMs,
              worstCents);
}

// Only the tala's claps click loud, its finger counts and waves soft; the
// count-in clicks whatever --tala-clicks says. With the drone off, the
// count-in is the clicks alone, and the clicks of the rest are what the
// track with them has over the track without.
TEST(RenderTrack, ClicksFallOnTheTalasClapsCountsAndWavesOnly) {
  for (const char* id : {"sarali-1", "alankaram-triputa", "alankaram-rupaka"}) {
    const std::vector<std::string> args = {"--exercise", id,    "--raga",       "Kalyani",
                                           "--bpm",      "100", "--instrument", "flute",
                                           "--speed",    "2"};
    std::vector<std::string> on = args;
    on.insert(on.end(), {"--tala-clicks", "on"});
    std::vector<std::string> off = args;
    off.insert(off.end(), {"--tala-clicks", "off"});
    const std::vector<int16_t> withClicks = Track(on);
    const std::vector<int16_t> without = Track(off);
    ASSERT_EQ(withClicks.size(), without.size());
    const music::Tala tala = music::TalaById(music::FindExercise(id).Value()->talaId).Value();
    const double beat = 60.0 * kRate / 100;
    // Held as int because the difference of two 16-bit samples can reach 65535 either way.
    std::vector<int> clicks(withClicks.size());
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      // At 100 bpm a beat is 6615 samples, so a tala of 8 beats has its count-in before sample
      // 1653 + 8 × 6615 = 54573.
      const bool countIn = static_cast<double>(i) < kLeadIn + tala.BeatCount() * beat;
      clicks[i] = countIn ? withClicks[i] : withClicks[i] - without[i];
      if (countIn) {
        ASSERT_EQ(withClicks[i], without[i]) << "sample " << i;
      }
    }
    const auto beats =
        static_cast<int>(std::lround((static_cast<double>(clicks.size()) - kLeadIn) / beat));
    std::vector<bool> inClick(clicks.size(), false);
    for (int b = 0; b < beats; ++b) {
      const auto place = static_cast<std::size_t>(std::lround(kLeadIn + b * beat));
      int peak = 0;
      // The track's length stands for "no sounding sample found yet".
      std::size_t first = clicks.size();
      for (std::size_t i = place; i < place + render::kClickSamples; ++i) {
        inClick[i] = true;
        peak = std::max(peak, std::abs(clicks[i]));
        if (clicks[i] != 0 && first == clicks.size()) first = i;
      }
      // The count-in is one full cycle, so the remainder gives the right action both in it and
      // after it: in a tala of 8 beats, b = 8 is the first beat again.
      const music::BeatAction action =
          tala.beats[static_cast<std::size_t>(b % tala.BeatCount())].action;
      if (action == music::BeatAction::kClap) {
        // The midpoint of the two peaks tells a clap from a soft click. A soft click must in turn
        // pass half its own peak, so one that is nearly inaudible fails.
        EXPECT_GT(peak, (render::kClapPeak + render::kSoftPeak) / 2) << id << " beat " << b;
        EXPECT_LE(peak, render::kClapPeak);
      } else if (action == music::BeatAction::kGroupBeat) {
        EXPECT_EQ(peak, 0) << id << " beat " << b;
      } else {
        EXPECT_GT(peak, render::kSoftPeak / 2) << id << " beat " << b;
        EXPECT_LE(peak, render::kSoftPeak) << id << " beat " << b;
      }
      // A silent beat leaves first at the track's length, which would fail the check. Two samples,
      // under 0.2 ms, are allowed for a click that begins with zeros.
      if (peak > 0) {
        EXPECT_LE(first, place + 2) << id << " beat " << b;
      }
    }
    // Runs once every window is marked. After the count-in the values are differences, so this
    // also shows that turning clicks on leaves the notes between them unchanged.
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      if (!inClick[i]) {
        ASSERT_EQ(clicks[i], 0) << id << ": a click off the beat at sample " << i;
      }
    }
  }
}

// The drone under an exercise is the living tambura at the sruthi's Sa,
// mixed with the notes by the library's formula, its last 50 ms faded out.
TEST(RenderTrack, TheDroneIsTheLivingTamburaMixedUnderTheNotes) {
  const std::vector<std::string> args = {"--exercise", "sarali-2", "--raga",        "Kalyani",
                                         "--sruthi",   "D",        "--tala-clicks", "off",
                                         "--bpm",      "120"};
  std::vector<std::string> medium = args;
  medium.insert(medium.end(), {"--drone", "medium"});
  const std::vector<int16_t> notes = Track(args);
  const std::vector<int16_t> mixed = Track(medium);
  ASSERT_EQ(notes.size(), mixed.size());
  std::vector<int16_t> drone(notes.size());
  // Rendered from sample 0 over the whole length, with the renderer's own seed, so that drone[i]
  // lines up with mixed[i]. Another seed or starting point would break the exact comparison.
  sounds::LivingTambura(146.8, render::kLivingTamburaSeed).Render(drone.data(), drone.size());
  // From the first swara on (the count-in's clicks lie over the mix).
  const std::size_t firstSwara = kLeadIn + 8 * kRate / 2;
  // The faded end is left out because the drone rendered here has no fade.
  const std::size_t fadeFrom = notes.size() - render::kLivingFadeOutSamples;
  // The count-in is 8 beats of half a second, so the comparison starts at 1653 + 44100 = 45753.
  for (std::size_t i = firstSwara; i < fadeFrom; ++i) {
    // The sum comes before the one division, which cuts toward zero: notes 1000 and drone 500 give
    // 12000 / 14 = 857, while dividing each part first would give 714 + 142 = 856.
    ASSERT_EQ(mixed[i], (10 * notes[i] + 4 * drone[i]) / 14) << "sample " << i;
  }
}

}  // namespace
}  // namespace nadavex
