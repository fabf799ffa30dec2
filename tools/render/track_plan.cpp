/*
 * Turns a phrase or exercise request into a TrackPlan: notes at sample positions, a total length
 * and the drone's settings. Both planners look up or plan the music first and return a refusal
 * before any plan is built. They then fill the instrument fields through EmptyPlan and add the
 * layout. Notes are pitched from the instrument's Sa, while the drone keeps the veena's Sa.
 */
#include "render/track_plan.h"

#include <cmath>

#include "music/cents.h"
#include "music/sruthis.h"
#include "render/render_engine.h"
#include "tuning/control_plays.h"

namespace nadavex::render {
namespace {

using PlanOutcome = music::Outcome<TrackPlan>;

float FreqOf(const music::Swara& swara, double sa) {
  return static_cast<float>(sa * music::RatioOf(swara));
}

// Sets only the fields that come from the request alone; the notes and the length are left for the
// caller to add.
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
  return varisai::LongestTrackNoteCs();
}

double VeenaSaOf(const RenderRequest& request) {
  // A tamburaSaHz of exactly 0.0 means no pitch was given, so the sruthi table supplies it. The
  // cents are applied in either case.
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
  // The step is converted to samples once and then added up, so the spacing is the same
  // throughout. With a lead-in L, three notes start at L, L + step and L + 2 * step, and the track
  // ends at L + 3 * step.
  const int64_t step = SamplesFor(request.phraseNoteCs);
  int64_t at = TrackLeadInSamples();
  for (const music::Swara& swara : swaras.Value()) {
    plan.notes.push_back(
        varisai::TrackNoteAt(at, FreqOf(swara, sa), request.phraseNoteCs, plan.instrument));
    at += step;
  }
  plan.samples = at;
  return PlanOutcome::Of(std::move(plan));
}

music::Outcome<TrackPlan> PlanExercise(const RenderRequest& request,
                                       const music::RagaCatalog& catalog) {
  const auto exercise =
      varisai::PlanExercise({request.exercise, request.raga, static_cast<double>(request.bpm),
                             request.speed, VeenaSaOf(request)},
                            catalog);
  if (!exercise.Ok()) return PlanOutcome::Refused(exercise.Error());
  TrackPlan plan = EmptyPlan(request);
  // Assigns just the TrackLayout base, so the instrument, table file and drone fields set by
  // EmptyPlan survive.
  static_cast<varisai::TrackLayout&>(plan) = varisai::LayExerciseTrack(
      exercise.Value(),
      {plan.instrument, InstrumentSaOf(request), TrackLeadInSamples(), request.talaClicks});
  return PlanOutcome::Of(std::move(plan));
}

}  // namespace nadavex::render
