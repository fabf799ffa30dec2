#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "files/write_whole_file.h"

namespace nadavex::files::testing {

inline std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The object at `path` itself (a link is not followed); all zero when none.
inline struct stat LinkStat(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// The windows' rules: other objects refused.
inline UserFileRules WindowRules() {
  return {};
}

// The command-line tools' rules: other objects written in place.
inline UserFileRules CommandLineRules() {
  UserFileRules rules;
  rules.write.otherObjects = OtherObjects::kWriteInPlace;
  return rules;
}

// "written", or the error the write gave.
inline std::string Outcome(const std::string& path, const std::string& text,
                           const UserFileRules& rules) {
  std::string error;
  return WriteWholeFile(path, BytesOf(text), rules, &error) ? "written" : error;
}

}  // namespace nadavex::files::testing
