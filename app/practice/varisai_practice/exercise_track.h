// The practice track of an exercise: each swara a note starting on its grid
// place, and the tala's clicks, mixed into samples at one rate.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "exercise_plan.h"

namespace nadavex::varisai {

struct TrackClick {
  double seconds = 0.0;
  bool clap = false;  // claps sound louder than counts, waves and group beats
};

// The tala's click on every beat of the plan, count-in included.
std::vector<TrackClick> TalaClicks(const ExercisePlan& plan);

// One note's samples at the track's rate, `seconds` long, starting at its
// attack: the program's note renderer in the window, a tone in tests.
using NoteSamples = std::function<std::vector<std::int16_t>(double hz, double seconds)>;

// The plan's swaras as notes at `saHz` x ratio x `pitchFactor` (an
// instrument sounding higher than its written Sa) and `clicks`, mixed at
// `rate`. With no note renderer only the clicks sound.
std::vector<std::int16_t> MixTrack(const ExercisePlan& plan, const std::vector<TrackClick>& clicks,
                                   unsigned rate, const NoteSamples& notes,
                                   double pitchFactor = 1.0);

// The voice at `rate` brought down to `rate` / 4 through a low-pass filter,
// so that a take can be replayed over the drone's output.
std::vector<std::int16_t> QuarterRate(const std::vector<std::int16_t>& voice);

// The track with `voice` (at the track's rate) mixed in from its start.
void AddVoice(std::vector<std::int16_t>& track, const std::vector<std::int16_t>& voice);

}  // namespace nadavex::varisai
