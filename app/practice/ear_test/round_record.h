#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// One finished ear-test round as the history keeps it.
struct RoundRecord {
  std::int64_t finishedAtMs = 0;  // wall clock, ms since 1970 UTC
  std::int64_t sessionId = 0;     // wall clock of the session's first round
  int roundInSession = 0;         // 1-based
  std::string target;  // note name: the main window's "ga", "ma", "pa", "Sa", or a swara's "R1"
  std::string targetSwara;  // the target in swara notation: "G3", "M2", "S'"
  int targetNum = 0;        // the target's just ratio over Sa
  int targetDen = 1;
  std::string raga;  // the raga the target was chosen from; empty for the main window's notes
  std::int32_t instrument = 0;  // 1 veena, 4 flute
  float saHz = 0;
  float targetHz = 0;
  float startHz = 0;  // where the tuned note started
  float tunedHz = 0;  // where it was when the round ended
  double cents = 0;   // signed error of the tuned note, positive when sharp
  bool hit = false;   // within the just noticeable difference
  bool gaveUp = false;
  int steps = 0;  // step buttons pressed
  int peeks = 0;  // times the correct note was played
  std::int64_t durationMs = 0;

  bool operator==(const RoundRecord&) const = default;
};

}  // namespace nadavex
