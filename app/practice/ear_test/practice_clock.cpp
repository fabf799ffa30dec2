/*
 * Reads the standard library's steady and system clocks as whole milliseconds since each clock's
 * own epoch, dropping any fraction.
 */
#include "practice/ear_test/practice_clock.h"

#include <chrono>

namespace nadavex {

std::int64_t SystemPracticeClock::SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemPracticeClock::WallMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace nadavex
