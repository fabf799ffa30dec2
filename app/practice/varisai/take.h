#pragma once

#include <string>
#include <vector>

namespace nadavex::varisai {

// Which half of the exercise a swara is written in; its name in the report's
// sentences ("in the ascent").
enum class Direction { kNone, kAscent, kDescent };

// One written swara of a take, placed on the beat grid.
struct ExpectedSwara {
  std::string name;    // as written: "G3", "S'", "N3,"
  double ratio = 1.0;  // just ratio over Sa, octave included
  Direction direction = Direction::kNone;
  int place = 0;               // its place in the exercise, from 0
  std::string anga;            // where on the tala: "the second drutam"
  double onsetSeconds = 0.0;   // its grid place on the take's clock
  double lengthSeconds = 0.0;  // up to the next grid place
};

// One detector frame on the take's clock. `seconds` is the middle of the
// window the detector analysed; `levelDb` is the level of the voice at that
// time.
struct SungFrame {
  double seconds = 0.0;
  double hz = 0.0;  // 0 when the detector found none
  double confidence = 0.0;
  double levelDb = -120.0;
};

}  // namespace nadavex::varisai
