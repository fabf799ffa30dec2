/*
 * Loads the help text by reading a size-limited file and cutting the first field out of its bytes.
 * A read error and a file without a field both leave ok false and fill error, so ok must be tested
 * before text is used.
 */
#include "core/help_field.h"

#include <utility>

#include "playback/posix/regular_file.h"

namespace nadavex {

namespace {

bool IsSkippedBeforeField(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}
bool EndsUnquotedField(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::string> FirstTextField(std::string_view content) {
  size_t pos = 0;
  while (pos < content.size() && IsSkippedBeforeField(content[pos])) ++pos;
  // Only content that is empty or all skipped characters gives nothing; "" in quotes or a leading
  // comma gives an empty field, which counts as found.
  if (pos == content.size()) return std::nullopt;

  if (content[pos] == '"') {
    const size_t start = pos + 1;
    const size_t close = content.find('"', start);
    if (close == std::string_view::npos) return std::string(content.substr(start));
    return std::string(content.substr(start, close - start));
  }

  size_t end = pos;
  while (end < content.size() && !EndsUnquotedField(content[end])) ++end;
  // For "ab  ,c" end is 4 and last goes back to 2, giving "ab".
  size_t last = end;
  while (last > pos && content[last - 1] == ' ') --last;
  return std::string(content.substr(pos, last - pos));
}

HelpFileText ReadHelpFile(const std::string& path) {
  HelpFileText result;
  const FileContent file = ReadRegularFile(path, kMaxHelpFileBytes);
  if (!file.ok) {
    result.error = file.error;
    return result;
  }
  const std::string_view content(file.bytes.data(), file.bytes.size());
  std::optional<std::string> field = FirstTextField(content);
  if (!field) {
    result.error = "Input past end of file";
    return result;
  }
  result.ok = true;
  result.text = std::move(*field);
  return result;
}

}  // namespace nadavex
