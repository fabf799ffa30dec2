// The clicks that keep tala in a practice track: a short bright tick, loud
// for a clap and about 10 dB softer for a finger count or a wave, so that
// the ear tells the angas apart. They are mixed over the notes and the
// drone, so each is short and higher than any note's fundamental.
#pragma once

#include <cstdint>
#include <vector>

namespace nadavex::varisai {

// A clap, loud, or the softer click of a finger count or a wave.
enum class ClickKind { kClap, kSoft };

inline constexpr int kClickSamples = 220;  // 20 ms at the track's rate
inline constexpr int16_t kClapPeak = 7000;
inline constexpr int16_t kSoftPeak = 2200;

std::vector<int16_t> ClickSound(ClickKind kind);

}  // namespace nadavex::varisai
