#include "track_plan.h"

#include <algorithm>
#include <cmath>

#include "control_plays.h"
#include "music/cents.h"
#include "music/exercises.h"
#include "music/sruthis.h"
#include "music/talas.h"
#include "note_renderer.h"
#include "note_scripts.h"
#include "render_engine.h"

namespace nadavex::render {
namespace {

using PlanOutcome = music::Outcome<TrackPlan>;

// The note the note renderer plays for one swara: the program's note
// script less its lead-in rest, so that the note begins where it is placed.
TrackNote NoteAt(int64_t start, float freq, int16_t cs, int32_t instrument) {
  const NoteScriptWords words = MakeNoteScript(freq, cs, instrument);
  TrackNote note{start, freq, {}};
  std::copy(words.begin() + 2, words.end(), note.script.begin());
  return note;
}

float FreqOf(const music::Swara& swara, double sa) {
  return static_cast<float>(sa * music::RatioOf(swara));
}

TrackPlan EmptyPlan(const RenderRequest& request) {
  TrackPlan plan;
  plan.instrument = InstrumentNumberOf(request.instrument);
  plan.tableFile = TableFileOf(request.instrument);
  plan.droneWeight = DroneVolOf(request.drone);
  plan.droneSaHz = VeenaSaOf(request);
  return plan;
}

music::Outcome<const music::Raga*> FindRaga(const RenderRequest& request,
                                            const music::RagaCatalog& catalog) {
  return catalog.Find(request.raga);
}

}  // namespace

int64_t TrackLeadInSamples() {
  return SamplesFor(kLeadInCs);
}

int16_t LongestTrackNoteCs() {
  return static_cast<int16_t>(static_cast<int64_t>(kRenderCapacityBytes / 2) * 100 / kRate);
}

double VeenaSaOf(const RenderRequest& request) {
  const double sa = request.tamburaSaHz != 0.0
                        ? request.tamburaSaHz
                        : music::kSruthis[static_cast<std::size_t>(request.sruthi)].saHz;
  return sa * music::RatioOfCents(request.tamburaCents);
}

double InstrumentSaOf(const RenderRequest& request) {
  const double factor = request.instrument == InstrumentChoice::kFlute ? kFluteSaFactor : 1;
  // Held in single precision, as the main window holds its Sa.
  return static_cast<float>(VeenaSaOf(request) * factor);
}

music::Outcome<TrackPlan> PlanPhrase(const RenderRequest& request,
                                     const music::RagaCatalog& catalog) {
  const auto raga = FindRaga(request, catalog);
  if (!raga.Ok()) return PlanOutcome::Refused(raga.Error());
  const auto swaras = music::ParsePhraseInRaga(request.phrase, *raga.Value());
  if (!swaras.Ok()) return PlanOutcome::Refused("--phrase: " + swaras.Error());
  TrackPlan plan = EmptyPlan(request);
  const double sa = InstrumentSaOf(request);
  const int64_t step = SamplesFor(request.phraseNoteCs);
  int64_t at = TrackLeadInSamples();
  for (const music::Swara& swara : swaras.Value()) {
    plan.notes.push_back(NoteAt(at, FreqOf(swara, sa), request.phraseNoteCs, plan.instrument));
    at += step;
  }
  plan.samples = at;
  return PlanOutcome::Of(std::move(plan));
}

music::Outcome<TrackPlan> PlanExercise(const RenderRequest& request,
                                       const music::RagaCatalog& catalog) {
  const auto exercise = music::FindExercise(request.exercise);
  if (!exercise.Ok()) return PlanOutcome::Refused(exercise.Error());
  const auto raga = FindRaga(request, catalog);
  if (!raga.Ok()) return PlanOutcome::Refused(raga.Error());
  const auto tala = music::TalaById(exercise.Value()->talaId);
  const auto places = music::ReadExercise(*exercise.Value());
  if (!tala.Ok() || !places.Ok()) {
    return PlanOutcome::Refused(tala.Ok() ? places.Error() : tala.Error());
  }
  const auto inRaga = music::InRaga(places.Value(), *raga.Value());
  if (!inRaga.Ok()) return PlanOutcome::Refused(inRaga.Error());
  const auto timed = music::TimedSwaras(inRaga.Value(), request.speed);
  if (!timed.Ok()) return PlanOutcome::Refused(timed.Error());

  TrackPlan plan = EmptyPlan(request);
  const double sa = InstrumentSaOf(request);
  const int beatsPerAvartanam = tala.Value().BeatCount();
  const double beatSamples = 60.0 * kRate / request.bpm;
  const int64_t leadIn = TrackLeadInSamples();
  // The grid: beat 0 opens the count-in, the exercise starts one avartanam on.
  const auto placeOf = [&](double beat) {
    return leadIn + std::llround((beatsPerAvartanam + beat) * beatSamples);
  };
  double lastBeat = 0;
  for (const music::TimedSwara& swara : timed.Value()) {
    const int64_t start = placeOf(swara.startBeat);
    // Whole centiseconds that end on or before the next place, so that
    // each note's release is over when the next begins.
    const int64_t length = placeOf(swara.startBeat + swara.beats) - start;
    const auto cs =
        static_cast<int16_t>(std::clamp<int64_t>(length * 100 / kRate, 1, LongestTrackNoteCs()));
    plan.notes.push_back(NoteAt(start, FreqOf(swara.swara, sa), cs, plan.instrument));
    lastBeat = std::max(lastBeat, swara.startBeat + swara.beats);
  }
  // The tala runs on to the end of the avartanam the exercise ends in.
  const auto avartanams = static_cast<int>(std::ceil(lastBeat / beatsPerAvartanam - 1e-9));
  const int beats = (1 + avartanams) * beatsPerAvartanam;
  for (int beat = 0; beat < beats; ++beat) {
    if (beat >= beatsPerAvartanam && !request.talaClicks) break;
    const music::BeatAction action =
        tala.Value().beats[static_cast<std::size_t>(beat % beatsPerAvartanam)].action;
    if (action == music::BeatAction::kGroupBeat) continue;
    plan.clicks.push_back({placeOf(beat - beatsPerAvartanam), action == music::BeatAction::kClap
                                                                  ? ClickKind::kClap
                                                                  : ClickKind::kSoft});
  }
  plan.samples = placeOf(beats - beatsPerAvartanam);
  return PlanOutcome::Of(std::move(plan));
}

}  // namespace nadavex::render
