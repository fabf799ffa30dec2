#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace nadavex::testing {

// Names each case of a parameterised suite after its printed value (the
// suite's PrintTo), so a test's name says what it checks and is the same in
// every build. Characters a test name cannot hold become '_'.
struct PrintedCaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    std::string name = ::testing::PrintToString(info.param);
    std::string out;
    for (char c : name) {
      const bool keep = std::isalnum(static_cast<unsigned char>(c)) != 0;
      if (keep) {
        out += c;
      } else if (!out.empty() && out.back() != '_') {
        out += '_';
      }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "case" + std::to_string(info.index) : out;
  }
};

// The same with the case's place in its list in front, for suites whose
// different cases can print alike (two literals that are the same float).
struct NumberedCaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::to_string(info.index) + "_" + PrintedCaseName()(info);
  }
};

}  // namespace nadavex::testing
