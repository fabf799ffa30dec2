// The varisai exercises in the raga-free degree notation, and how one is
// sung in a raga.
//
// The notation: S R G M P D N for the degrees, `'` after a degree for each
// octave up and `,` for each octave down (`S'`, `N,`), a lone `,` for a
// place that holds the swara before it, `|` at the end of an anga (or a
// chapu group) and `||` at the end of an avartanam. Each place is one beat
// in the first speed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "music/outcome.h"
#include "music/raga_catalog.h"
#include "music/swara_notation.h"
#include "music/talas.h"

namespace nadavex::music {

struct Exercise {
  const char* id;      // "sarali-1", "janta-3", "alankaram-triputa"
  const char* title;   // "Sarali varisai 1"
  const char* talaId;  // see TalaById
  const char* notation;
};

// Sarali 1-14, janta 1-8, dhattu 1-4, melsthayi 1-4, mandrasthayi 1-4 and
// the seven alankarams, in that order.
std::span<const Exercise> Exercises();
Outcome<const Exercise*> FindExercise(std::string_view id);

// One place of an exercise: a degree (0 S to 6 N) in an octave, or a held
// place carrying the degree it holds; and where it stands in the tala.
struct ExercisePlace {
  bool held = false;
  int degree = 0;
  int octave = 0;
  int avartanam = 0;  // from 0
  int part = 0;       // the anga or chapu group within the avartanam

  bool operator==(const ExercisePlace&) const = default;
};

// Reads `text` against `tala`: every avartanam must hold the tala's angas
// with one place per beat. Refused with the first fault found.
Outcome<std::vector<ExercisePlace>> ParseDegreeNotation(std::string_view text, const Tala& tala);
// The exercise read against its own tala.
Outcome<std::vector<ExercisePlace>> ReadExercise(const Exercise& exercise);

// A place sung in a raga.
struct RagaPlace {
  bool held = false;
  Swara swara;  // a held place's swara is the one it holds
  int avartanam = 0;
  int part = 0;
};

// Each degree takes the raga's swara of that letter (S' stays in its upper
// octave). A degree the raga has in two forms (a bhashanga raga's foreign
// swara) takes its parent's. Refused when the raga lacks a degree the
// exercise needs, naming them.
Outcome<std::vector<RagaPlace>> InRaga(const std::vector<ExercisePlace>& places, const Raga& raga);

// A swara as sung in a speed: held places lengthen the swara before them.
struct TimedSwara {
  Swara swara;
  double startBeat = 0;   // from the exercise's first beat
  double beats = 0;       // how long it lasts
  std::size_t place = 0;  // its place in the exercise
};
// The swaras of `places` in speed 1, 2 or 3 (SwarasPerBeat); refused for
// another speed.
Outcome<std::vector<TimedSwara>> TimedSwaras(const std::vector<RagaPlace>& places, int speed);

// The places written out with the tala's marks: "S R2 G3 M1 | P D2 | ...".
std::string FormatPlaces(const std::vector<RagaPlace>& places);

// One line of the exercise list: "sarali-1<TAB>Adi<TAB>S R G M | P D | N S' || ...".
std::string ExerciseListLine(const Exercise& exercise);

}  // namespace nadavex::music
