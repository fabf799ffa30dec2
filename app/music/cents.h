// Pitch distances in cents: the one formula every layer uses.
#pragma once

namespace nadavex::music {

inline constexpr double kCentsPerOctave = 1200.0;

// The signed distance of `hz` from `referenceHz` in cents, positive when
// `hz` is higher. Both must be above 0.
double CentsBetween(double hz, double referenceHz);

// The frequency ratio `cents` stands for: RatioOfCents(1200) is 2.
double RatioOfCents(double cents);

}  // namespace nadavex::music
