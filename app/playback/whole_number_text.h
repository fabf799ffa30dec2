#pragma once

#include <cstdint>
#include <string>

namespace nadavex {

// A whole number as the messages write it: one leading blank when it is not
// negative (" 7", " 0"), a minus sign and no blank when it is ("-1").
std::string WholeNumberText(int32_t value);

}  // namespace nadavex
