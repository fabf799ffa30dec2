#pragma once

#include <string>

namespace nadavex {

// The folder that holds the running program, with every symbolic link
// resolved (so a link to the program elsewhere still finds its data files),
// or an empty text when it cannot be found.
std::string programFolder();

// Makes `folder` the current directory, so that data files are found by
// bare name. False when that is not possible.
bool enterFolder(const std::string& folder);

}  // namespace nadavex
