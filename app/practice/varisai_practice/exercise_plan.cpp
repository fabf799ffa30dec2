/*
 * Turns a practice choice into timed swaras, their beat spans and the written notation, and finds
 * the swara at a given time. PlanExercise runs a chain of lookups, each needing the result of an
 * earlier one and stopping at the first refusal, and only then fills the plan. Swaras and grid
 * grow together, so one index serves both, and notation tokens point back to it. SwaraAt searches
 * those swaras by onset and needs them in rising order.
 */
#include "practice/varisai_practice/exercise_plan.h"

#include <algorithm>
#include <cmath>

#include "music/swara_notation.h"

namespace nadavex::varisai {

music::Outcome<ExercisePlan> PlanExercise(const PracticeChoice& choice,
                                          const music::RagaCatalog& ragas) {
  using Result = music::Outcome<ExercisePlan>;
  // Written as a negated range so that a NaN tempo is refused too. Past this point the division by
  // the tempo is sound.
  if (!(choice.bpm >= kMinBpm && choice.bpm <= kMaxBpm)) {
    return Result::Refused("The tempo must be 30 to 120 beats a minute.");
  }
  const auto exercise = music::FindExercise(choice.exerciseId);
  if (!exercise.Ok()) return Result::Refused(exercise.Error());
  const auto raga = ragas.Find(choice.ragaName);
  if (!raga.Ok()) return Result::Refused(raga.Error());
  auto tala = music::TalaById(exercise.Value()->talaId);
  if (!tala.Ok()) return Result::Refused(tala.Error());
  const auto places = music::ReadExercise(*exercise.Value());
  if (!places.Ok()) return Result::Refused(places.Error());
  const auto inRaga = music::InRaga(places.Value(), *raga.Value());
  if (!inRaga.Ok()) return Result::Refused(inRaga.Error());
  const auto timed = music::TimedSwaras(inRaga.Value(), choice.speed);
  if (!timed.Ok()) return Result::Refused(timed.Error());

  ExercisePlan plan;
  plan.choice = choice;
  plan.tala = std::move(tala.Value());
  const std::vector<music::RagaPlace>& ragaPlaces = inRaga.Value();
  // In the faster speeds the written avartanams take less time: the take
  // lasts as many whole avartanams as its swaras need.
  double beats = 0.0;
  for (const music::TimedSwara& t : timed.Value()) beats = std::max(beats, t.startBeat + t.beats);
  const int perAvartanam = std::max(1, plan.tala.BeatCount());
  // The small subtraction keeps a rounding error from adding an avartanam: with 8 beats in each,
  // 16 beats and a hair still give 2, while 17 give 3.
  plan.avartanams = static_cast<int>(std::ceil(beats / perAvartanam - 1e-9));
  const double beat = 60.0 / choice.bpm;
  // Seconds of count-in before beat 0: at 60 bpm with 8 beats this is 8, so a swara on beat 2 has
  // its onset at 10.
  const double start = kCountInAvartanams * plan.tala.BeatCount() * beat;
  const std::size_t count = timed.Value().size();
  // Stays -1 for a written place where no timed swara begins.
  std::vector<int> swaraOfPlace(ragaPlaces.size(), -1);
  for (std::size_t i = 0; i < count; ++i) {
    const music::TimedSwara& t = timed.Value()[i];
    const music::RagaPlace& place = ragaPlaces[t.place];
    ExpectedSwara e;
    e.name = music::FormatSwara(t.swara);
    e.ratio = music::RatioOf(t.swara);
    // The exercises climb to their peak and come back down.
    e.direction = 2 * i < count ? Direction::kAscent : Direction::kDescent;
    e.place = static_cast<int>(t.place);
    // In the faster speeds a swara falls in the anga of the beat it is sung
    // on, not the one it is written under.
    const auto beatInTala = static_cast<std::size_t>(
        std::fmod(std::floor(t.startBeat + 1e-9), static_cast<double>(perAvartanam)));
    // The beat is counted within its avartanam: start beat 9.5 in an 8-beat tala falls on beat 1.
    // A beat without an entry in the tala takes the part of the written place.
    e.anga =
        PartPhrase(plan.tala, beatInTala < plan.tala.beats.size() ? plan.tala.beats[beatInTala].part
                                                                  : place.part);
    e.onsetSeconds = start + t.startBeat * beat;
    e.lengthSeconds = t.beats * beat;
    plan.swaras.push_back(e);
    plan.grid.push_back({t.startBeat, t.beats});
    swaraOfPlace[t.place] = static_cast<int>(i);
  }
  // The notation as written, each place knowing the swara it sounds.
  int sounding = -1;
  for (std::size_t p = 0; p < ragaPlaces.size(); ++p) {
    const music::RagaPlace& place = ragaPlaces[p];
    if (p > 0) {
      const music::RagaPlace& before = ragaPlaces[p - 1];
      // Tested before the part, so a new avartanam gets one double bar and not a single bar as
      // well.
      if (before.avartanam != place.avartanam) {
        plan.notation.push_back({"||", -1});
      } else if (before.part != place.part) {
        plan.notation.push_back({"|", -1});
      }
    }
    // A place with no swara of its own keeps the last index, which ties a held comma to the swara
    // before it.
    if (swaraOfPlace[p] >= 0) sounding = swaraOfPlace[p];
    plan.notation.push_back({place.held ? "," : music::FormatSwara(place.swara), sounding});
  }
  if (!ragaPlaces.empty()) plan.notation.push_back({"||", -1});
  return Result::Of(std::move(plan));
}

int SwaraAt(const ExercisePlan& plan, double seconds) {
  // Finds the first swara that starts later, so the candidate is the one before it. A time exactly
  // on an onset belongs to the swara starting there, and a swara's end is already outside it.
  const auto after =
      std::upper_bound(plan.swaras.begin(), plan.swaras.end(), seconds,
                       [](double s, const ExpectedSwara& e) { return s < e.onsetSeconds; });
  if (after == plan.swaras.begin()) return -1;
  const auto index = static_cast<int>(after - plan.swaras.begin()) - 1;
  const ExpectedSwara& e = plan.swaras[static_cast<std::size_t>(index)];
  return seconds < e.onsetSeconds + e.lengthSeconds ? index : -1;
}

}  // namespace nadavex::varisai
