/*
 * Plans a Sarali exercise through the practice's own planner and moves the result in time, so
 * tests expect the swaras the practice would.
 */
#include "sarali_takes.h"

#include <stdexcept>
#include <string>

#include "music/raga_catalog.h"
#include "practice/varisai_practice/exercise_plan.h"

namespace nadavex::testing {

std::vector<varisai::ExpectedSwara> SaraliTake(int number, double bpm, int speed,
                                               double startSeconds) {
  static const music::RagaCatalog kRagas;
  varisai::PracticeChoice choice;
  choice.exerciseId = "sarali-" + std::to_string(number);
  choice.ragaName = "Shankarabharanam";
  choice.bpm = bpm;
  choice.speed = speed;
  const auto plan = varisai::PlanExercise(choice, kRagas);
  if (!plan.Ok()) throw std::invalid_argument(plan.Error());
  std::vector<varisai::ExpectedSwara> swaras = plan.Value().swaras;
  // The take starts where the caller asks rather than after the count-in.
  const double shift = swaras.empty() ? 0.0 : startSeconds - swaras.front().onsetSeconds;
  // One shift for all keeps the gaps between swaras: with the first onset at 4.0 and a start of
  // 0.5, each moves by -3.5.
  for (varisai::ExpectedSwara& s : swaras) s.onsetSeconds += shift;
  return swaras;
}

}  // namespace nadavex::testing
