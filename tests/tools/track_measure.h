// Measurements of rendered tracks, made on the samples alone: the pitch of
// a steady stretch and the onset of a note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nadavex::testing {

// The frequency in Hz of the periodic sound in samples [from, to), found
// within a semitone of `nearHz`: the peak of the normalised autocorrelation
// at one period, refined at 2, 4, 8... periods up to half the stretch, each
// peak placed between samples by a parabola.
double MeasuredHz(std::span<const int16_t> x, std::size_t from, std::size_t to, double nearHz,
                  int rate);

// Where a note begins near sample `near`: after the quietest millisecond of
// the 40 ms around it, the first sample that reaches a twentieth of the peak of
// the 30 ms that follow `near`.
std::size_t MeasuredOnset(std::span<const int16_t> x, std::size_t near, int rate);

}  // namespace nadavex::testing
