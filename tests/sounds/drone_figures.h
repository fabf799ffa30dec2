// Prints the drones' figures (steadiness, bloom, band edge, swell, seam,
// level) and the balance of drone and notes, for the drone files and
// tables in `folder`, and the living drone's figures.
#pragma once

#include <string>

namespace nadavex::testing {

void PrintDroneAndBalanceFigures(const std::string& folder);

}  // namespace nadavex::testing
