#pragma once

#include <string>
#include <vector>

#include "output_target.h"

namespace nadavex::render {

// Empty when the renderer may write the output; else why not. It never
// writes into its own program folder (its program, library and data files
// live there, and a render over one of them would break the installation),
// nor over any file it reads, wherever that is reached from (a link, a hard
// link, standard output redirected onto it).
std::string OwnFileRefusal(const OutputTarget& target, const std::string& programFolder,
                           const std::vector<std::string>& readFiles);

}  // namespace nadavex::render
