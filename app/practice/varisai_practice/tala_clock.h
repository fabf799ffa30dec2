// Where the tala stands at a moment of a practice: the beat, what the hand
// does on it and which avartanam it is, from the time since the start.
#pragma once

#include <string>

#include "music/talas.h"

namespace nadavex::varisai {

struct TalaMoment {
  bool countIn = false;   // in the avartanams before the exercise
  bool finished = false;  // past the last avartanam
  int avartanam = 0;      // from 0, counted from the exercise's first (count-in: from 0 too)
  int beat = 0;           // in the avartanam, from 0
  music::TalaBeat what;
};

// The tala at `bpm` beats a minute, with `countInAvartanams` before the
// exercise's `avartanams`.
class TalaClock {
 public:
  TalaClock(music::Tala tala, double bpm, int countInAvartanams, int avartanams);

  TalaMoment At(double seconds) const;
  double BeatSeconds() const { return 60.0 / bpm_; }
  // When the exercise's first beat falls.
  double ExerciseStartSeconds() const;
  double EndSeconds() const;
  const music::Tala& Tala() const { return tala_; }

 private:
  music::Tala tala_;
  double bpm_;
  int countIn_;
  int avartanams_;
};

// The hand's action in words: "Clap", "Little finger", "Wave"; a chapu
// group's later beats are "Beat 2" of their group.
std::string ActionText(const music::Tala& tala, int beat);
// Where the beat stands: "Laghu" / "First drutam" for a suladi tala, "Group 2
// of 3" for a chapu tala.
std::string PartText(const music::Tala& tala, int part);
// The part's name in the report's sentences: "the laghu", "the second
// drutam", "the first group".
std::string PartPhrase(const music::Tala& tala, int part);
bool IsChapu(const music::Tala& tala);

}  // namespace nadavex::varisai
