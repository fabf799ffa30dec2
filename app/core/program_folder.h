#pragma once

#include <string>

namespace nadavex {

// The folder that holds the running program, found through `selfLink` (the
// kernel's link to the running executable) with every symbolic link
// resolved, so a link to the program elsewhere still finds its data files.
// Empty, with `error` saying why, when it cannot be found (as without
// /proc): the program then refuses to start rather than take its library
// and data from wherever it was started.
std::string ProgramFolder(std::string* error, const char* selfLink = "/proc/self/exe");

// The running program itself, found the same way: the file `selfLink`
// leads to. Empty, with `error` saying why, when it cannot be found.
std::string ProgramPath(std::string* error, const char* selfLink = "/proc/self/exe");

// Makes `folder` the current directory, so that data files are found by
// bare name. False, with `error` saying why, when that is not possible.
bool EnterFolder(const std::string& folder, std::string* error);

}  // namespace nadavex
