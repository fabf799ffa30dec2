// Prints the drones' figures (steadiness, bloom, band edge, swell, seam,
// level) and the balance of drone and notes, for the drone files and
// tables in `folder`, and the living drone's figures.
#ifndef NADAVEX_TESTS_SOUNDS_DRONE_FIGURES_H
#define NADAVEX_TESTS_SOUNDS_DRONE_FIGURES_H

#include <string>

namespace nadavex::sounds::testing {

void printDroneAndBalanceFigures(const std::string& folder);

}  // namespace nadavex::sounds::testing

#endif
