#pragma once

#include <string>

namespace nadavex::render {

// The running executable, with every link resolved (so a start through
// bin/nadavex-render finds the program's folder), or empty with `error`
// filled.
std::string ProgramPath(std::string* error);

// The folder of that executable, or empty with `error` filled.
std::string ProgramFolder(std::string* error);

}  // namespace nadavex::render
