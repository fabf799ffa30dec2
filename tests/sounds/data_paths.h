// Where the build put the generated data files and the generator.
#pragma once

#include <string>

namespace nadavex::testing {

inline std::string BinPath(const std::string& name) {
  return std::string(NADAVEX_TEST_BIN_DIR) + "/" + name;
}

}  // namespace nadavex::testing
