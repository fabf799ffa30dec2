// An exercise laid out for one practice: its swaras in a raga, on the beat
// grid of its tala at a tempo and speed, after a count-in avartanam.
#pragma once

#include <string>
#include <vector>

#include "music/exercises.h"
#include "music/outcome.h"
#include "music/raga_catalog.h"
#include "practice/varisai/take.h"
#include "practice/varisai_practice/tala_clock.h"

namespace nadavex::varisai {

inline constexpr double kMinBpm = 30.0;
inline constexpr double kMaxBpm = 120.0;
inline constexpr int kCountInAvartanams = 1;

struct PracticeChoice {
  std::string exerciseId;
  std::string ragaName;
  double bpm = 60.0;
  int speed = 1;
  double saHz = 146.8;
};

// One written place of the notation, for showing it: a swara, a held place
// or a mark of the tala.
struct NotationToken {
  std::string text;  // "G3", ",", "|", "||"
  int swara = -1;    // the swara it sounds (held places: the one they hold); -1 for a mark
};

// Where a swara lies on the beat grid, from the exercise's first beat.
struct GridSpan {
  double startBeat = 0.0;
  double beats = 0.0;
};

struct ExercisePlan {
  PracticeChoice choice;
  music::Tala tala;
  int avartanams = 0;
  std::vector<ExpectedSwara> swaras;  // on the take's clock: the count-in comes first
  std::vector<GridSpan> grid;         // each swara's, in beats
  std::vector<NotationToken> notation;

  TalaClock Clock() const { return {tala, choice.bpm, kCountInAvartanams, avartanams}; }
  double TotalSeconds() const { return Clock().EndSeconds(); }
};

// Refused with the message to show: an unknown exercise or raga, a raga
// lacking a degree, a tempo outside 30 to 120 or a speed other than 1 to 3.
music::Outcome<ExercisePlan> PlanExercise(const PracticeChoice& choice,
                                          const music::RagaCatalog& ragas);

// The swara sounding at `seconds` on the take's clock, or -1 (count-in, past
// the end).
int SwaraAt(const ExercisePlan& plan, double seconds);

}  // namespace nadavex::varisai
