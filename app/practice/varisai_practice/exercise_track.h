// The practice track of an exercise, one for the window's Listen and Sing
// and for nadavex-render's file: each swara a note of the program's note
// renderer starting on its grid place, and the tala's clicks, laid at the
// note renderer's rate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gamasynth.h"
#include "music/outcome.h"
#include "playback/note_renderer.h"
#include "practice/varisai_practice/exercise_plan.h"
#include "practice/varisai_practice/track_clicks.h"

namespace nadavex::varisai {

// The track's rate: the note renderer's, which the drone's output plays at.
inline constexpr int32_t kTrackRate = GAMASYNTH_SAMPLE_RATE;

// One note of the note renderer without its lead-in rest: the note item,
// end of phrase, end of script.
using TrackNoteWords = std::array<int32_t, 6>;

struct TrackNote {
  int64_t start = 0;  // the track's sample where the note begins
  float freq = 0.0f;  // Hz, as the script's pitch word is made from it
  TrackNoteWords script{};
};

struct TrackClick {
  int64_t at = 0;  // the track's sample where the click begins
  ClickKind kind = ClickKind::kClap;
};

// Where a track's notes and clicks begin, and how long it lasts, in samples
// at kTrackRate.
struct TrackLayout {
  std::vector<TrackNote> notes;
  std::vector<TrackClick> clicks;
  int64_t samples = 0;
};

// The note sounding `freq` for `cs` centiseconds on `instrument` (the
// library's number) from `start`: the program's note script less its
// lead-in rest, so that the note begins where it is placed.
TrackNote TrackNoteAt(int64_t start, float freq, int16_t cs, int32_t instrument);
// The longest note one render of the play buffer holds, in centiseconds.
int16_t LongestTrackNoteCs();

struct TrackChoice {
  int32_t instrument = 1;      // the library's number
  double saHz = 0.0;           // the Sa the notes sound on (the flute's two octaves up)
  int64_t leadIn = 0;          // samples of silence before the count-in's first beat
  bool exerciseClicks = true;  // the count-in clicks whatever this says
};

// The plan as a track: one avartanam of count-in with the tala's clicks
// alone, then each swara on its place of the beat grid lasting whole
// centiseconds that end by the next place, to the end of the last
// avartanam. Claps click loud, finger counts and waves soft; a chapu
// group's later beats do not click.
TrackLayout LayExerciseTrack(const ExercisePlan& plan, const TrackChoice& choice);

// One note's samples from its start, or why it could not be made.
using TrackNoteSamples =
    std::function<music::Outcome<std::vector<std::int16_t>>(const TrackNote& note)>;

// The note through the program's note renderer, alone (the drone at weight
// 0), over the drone recording loaded into `droneBuffer`, in `play`.
RenderStatus RenderTrackNote(NoteRenderer& renderer, const TrackNote& note, int32_t instrument,
                             const uint8_t* droneBuffer, std::span<int16_t> play,
                             std::span<int16_t>* rendered);

// The notes summed at their places where a release meets the next note,
// and the clicks apart, each `samples` long. With no notes only the clicks
// sound; a note that cannot be made stops the track with its message.
struct TrackSums {
  std::vector<int32_t> notes;
  std::vector<int32_t> clicks;
};
music::Outcome<TrackSums> SumTrack(const TrackLayout& layout, const TrackNoteSamples& notes);

// The notes and the clicks as one track, to lay over a drone played apart.
std::vector<std::int16_t> MixedTrack(const TrackSums& sums);

// One note's samples at the track's rate at `hz` as written on its
// instrument (the flute sounding two octaves up), `seconds` long, from its
// attack: the program's note renderer in the window, a tone in tests.
using NoteSamples = std::function<std::vector<std::int16_t>(double hz, double seconds)>;

// The voice at `rate` brought down to `rate` / 4 through a low-pass filter,
// so that a take can be replayed over the drone's output.
std::vector<std::int16_t> QuarterRate(const std::vector<std::int16_t>& voice);

// The track with `voice` (at the track's rate) mixed in from its start.
void AddVoice(std::vector<std::int16_t>& track, const std::vector<std::int16_t>& voice);

}  // namespace nadavex::varisai
