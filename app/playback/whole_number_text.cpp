/*
 * Formats integers for message texts, with a blank replacing the plus sign.
 */
#include "playback/whole_number_text.h"

namespace nadavex {

std::string WholeNumberText(int32_t value) {
  std::string digits = std::to_string(value);
  return value >= 0 ? " " + digits : digits;
}

}  // namespace nadavex
