/*
 * Places an exercise plan on a sample clock and builds the sound to play from it. LayExerciseTrack
 * fixes where notes and clicks start, SumTrack adds their samples into two separate wide sums, and
 * MixedTrack joins these and clamps them to 16 bits. QuarterRate and AddVoice work on a voice
 * instead, bringing it to a quarter of its rate and adding it onto a track.
 */
#include "practice/varisai_practice/exercise_track.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "playback/note_scripts.h"

namespace nadavex::varisai {

namespace {

int16_t Clamped(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

TrackNote TrackNoteAt(int64_t start, float freq, int16_t cs, int32_t instrument) {
  const NoteScriptWords words = MakeNoteScript(freq, cs, instrument);
  TrackNote note{start, freq, {}};
  // The first two words of the script are left out, and the rest must fit the note's own array.
  std::copy(words.begin() + 2, words.end(), note.script.begin());
  return note;
}

int16_t LongestTrackNoteCs() {
  // Two bytes make one sample. The widening comes before the multiplication by 100 so the product
  // has room, and the division rounds down so a note of this length still fits.
  return static_cast<int16_t>(static_cast<int64_t>(kRenderCapacityBytes / 2) * 100 / kTrackRate);
}

TrackLayout LayExerciseTrack(const ExercisePlan& plan, const TrackChoice& choice) {
  TrackLayout track;
  const int beatsPerAvartanam = plan.tala.BeatCount();
  const int countInBeats = kCountInAvartanams * beatsPerAvartanam;
  const double beatSamples = 60.0 * kTrackRate / plan.choice.bpm;
  // The grid: beat 0 opens the count-in, the exercise starts after it.
  const auto placeOf = [&](double beat) {
    // Each place is rounded once from its own beat, so rounding errors do not add up along the
    // track. Beats before the exercise are negative: minus countInBeats lands exactly on the
    // lead-in.
    return choice.leadIn + std::llround((countInBeats + beat) * beatSamples);
  };
  for (std::size_t i = 0; i < plan.swaras.size() && i < plan.grid.size(); ++i) {
    const GridSpan& g = plan.grid[i];
    const int64_t start = placeOf(g.startBeat);
    // Whole centiseconds that end on or before the next place, so that
    // each note's release is over when the next begins.
    const int64_t length = placeOf(g.startBeat + g.beats) - start;
    // The division rounds down. The clamp gives even a tiny span one centisecond and cuts a long
    // one to what a single render can hold.
    const auto cs = static_cast<int16_t>(
        std::clamp<int64_t>(length * 100 / kTrackRate, 1, LongestTrackNoteCs()));
    const auto freq = static_cast<float>(choice.saHz * plan.swaras[i].ratio);
    track.notes.push_back(TrackNoteAt(start, freq, cs, choice.instrument));
  }
  // The tala runs on to the end of the avartanam the exercise ends in.
  const int beats = (kCountInAvartanams + plan.avartanams) * beatsPerAvartanam;
  for (int beat = 0; beat < beats; ++beat) {
    // The count-in clicks whatever the choice says. With 8 beats and exercise clicks off, beats 0
    // to 7 are visited and the loop ends at 8.
    if (beat >= countInBeats && !choice.exerciseClicks) break;
    const music::BeatAction action =
        plan.tala.beats[static_cast<std::size_t>(beat % beatsPerAvartanam)].action;
    if (action == music::BeatAction::kGroupBeat) continue;
    track.clicks.push_back({placeOf(beat - countInBeats), action == music::BeatAction::kClap
                                                              ? ClickKind::kClap
                                                              : ClickKind::kSoft});
  }
  // Counted in whole avartanams, so the length is the same with exercise clicks on or off.
  track.samples = placeOf(beats - countInBeats);
  return track;
}

RenderStatus RenderTrackNote(NoteRenderer& renderer, const TrackNote& note, int32_t instrument,
                             const uint8_t* droneBuffer, std::span<int16_t> play,
                             std::span<int16_t>* rendered) {
  return renderer.Render(note.script.data(), instrument, 0, droneBuffer, kTrackRate, play,
                         rendered);
}

music::Outcome<TrackSums> SumTrack(const TrackLayout& layout, const TrackNoteSamples& notes) {
  const auto total = static_cast<std::size_t>(std::max<int64_t>(layout.samples, 0));
  TrackSums sums{std::vector<int32_t>(total, 0), std::vector<int32_t>(total, 0)};
  // Without a note source the notes stay silent and the clicks are still laid. One refused note
  // gives up the whole track.
  if (notes) {
    for (const TrackNote& note : layout.notes) {
      const music::Outcome<std::vector<std::int16_t>> made = notes(note);
      if (!made.Ok()) return music::Outcome<TrackSums>::Refused(made.Error());
      const std::vector<std::int16_t>& samples = made.Value();
      // A negative start is moved to 0, which shifts the sound and keeps its beginning; whatever
      // runs past the track's end is dropped.
      const auto start = static_cast<std::size_t>(std::max<int64_t>(note.start, 0));
      for (std::size_t i = 0; i < samples.size() && start + i < total; ++i) {
        sums.notes[start + i] += samples[i];
      }
    }
  }
  const std::vector<int16_t> clap = ClickSound(ClickKind::kClap);
  const std::vector<int16_t> soft = ClickSound(ClickKind::kSoft);
  for (const TrackClick& click : layout.clicks) {
    const std::vector<int16_t>& sound = click.kind == ClickKind::kClap ? clap : soft;
    const auto at = static_cast<std::size_t>(std::max<int64_t>(click.at, 0));
    for (std::size_t i = 0; i < sound.size() && at + i < total; ++i)
      sums.clicks[at + i] += sound[i];
  }
  return music::Outcome<TrackSums>::Of(std::move(sums));
}

std::vector<std::int16_t> MixedTrack(const TrackSums& sums) {
  std::vector<std::int16_t> out(std::min(sums.notes.size(), sums.clicks.size()));
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Overlapping sounds may exceed 16 bits in the sums, so the limit is applied only here: 30000
    // plus 10000 becomes 32767 and does not wrap.
    out[i] = Clamped(static_cast<int64_t>(sums.notes[i]) + sums.clicks[i]);
  }
  return out;
}

std::vector<std::int16_t> QuarterRate(const std::vector<std::int16_t>& voice) {
  // A Hann-windowed sinc cut off at 0.9 of the new Nyquist frequency.
  constexpr int kHalf = 24;
  // The new Nyquist frequency is an eighth of the old rate, so the cutoff is 0.1125 of it.
  constexpr double kCutoff = 0.9 / 8.0;  // of the old rate
  std::vector<double> taps(2 * kHalf + 1);
  double sum = 0.0;
  for (std::size_t j = 0; j < taps.size(); ++j) {
    const int i = static_cast<int>(j) - kHalf;
    const double x = 2 * kCutoff * i;
    // The middle tap takes the sinc's limit, as the formula would divide zero by zero there.
    const double sinc = i == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * i / (kHalf + 1));
    taps[j] = sinc * window;
    sum += taps[j];
  }
  // With the taps summing to 1, a steady level passes unchanged.
  for (double& t : taps) t /= sum;
  // Rounds down: 10 samples give 2.
  std::vector<std::int16_t> out(voice.size() / 4);
  const auto n = static_cast<long>(voice.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto centre = static_cast<long>(4 * k);
    double v = 0.0;
    for (std::size_t j = 0; j < taps.size(); ++j) {
      const long at = centre + static_cast<long>(j) - kHalf;
      // Taps reaching past either end add nothing, and the others are not rescaled to make up for
      // them.
      if (at >= 0 && at < n) v += taps[j] * voice[static_cast<std::size_t>(at)];
    }
    // The negative taps can push a loud passage beyond its own peak, hence the clamp before the
    // narrowing.
    out[k] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
  }
  return out;
}

void AddVoice(std::vector<std::int16_t>& track, const std::vector<std::int16_t>& voice) {
  // The track grows to hold a longer voice and is never shortened. Both start at sample 0 and must
  // share one rate.
  if (track.size() < voice.size()) track.resize(voice.size(), 0);
  for (std::size_t i = 0; i < voice.size(); ++i) {
    track[i] =
        static_cast<std::int16_t>(std::clamp(static_cast<int>(track[i]) + voice[i], -32768, 32767));
  }
}

}  // namespace nadavex::varisai
