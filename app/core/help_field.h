#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nadavex {

// The help file holds its text as the first data field of a text file, so a
// help text of several lines is one field in double quotes. Returns that
// field, or nothing when the content holds no field at all.
//
// Leading blanks, CR and LF are skipped. A quoted field runs to the next
// double quote (commas and line breaks included); one without a closing
// quote runs to the end. An unquoted field runs to the next comma, CR, LF or
// the end, and loses its trailing blanks.
std::optional<std::string> FirstTextField(std::string_view content);

// What reading the help file gave: its text, or the description of the error
// that stopped it.
struct HelpFileText {
  bool ok = false;
  std::string text;
  std::string error;
};

// The largest help file read; a larger one is refused as too large.
inline constexpr int64_t kMaxHelpFileBytes = int64_t{1024} * 1024;

// Reads the named file and takes its first field. Only a regular file is
// read, opened without blocking, so a FIFO or a device in its place gives an
// error at once.
HelpFileText ReadHelpFile(const std::string& path);

}  // namespace nadavex
