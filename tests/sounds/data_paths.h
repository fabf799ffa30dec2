// Where the build put the generated data files and the generator.
#ifndef NADAVEX_TESTS_SOUNDS_DATA_PATHS_H
#define NADAVEX_TESTS_SOUNDS_DATA_PATHS_H

#include <string>

namespace nadavex::sounds::testing {

inline std::string binPath(const std::string& name) {
  return std::string(NADAVEX_TEST_BIN_DIR) + "/" + name;
}

}  // namespace nadavex::sounds::testing

#endif
