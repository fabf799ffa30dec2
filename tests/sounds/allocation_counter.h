// Counts the allocations of the program it is linked into (it replaces the
// global operator new), so a test can show that a stretch of code made none.
#pragma once

namespace nadavex::testing {

long AllocationsSoFar();

}  // namespace nadavex::testing
