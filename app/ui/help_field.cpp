/*
 * Reads a help file into memory and takes its first comma-separated field as the help text.
 * Reading finishes before parsing starts, so an open or read failure is reported without looking
 * at partial content. Blank content is an error of its own.
 */
#include "help_field.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace nadavex {

namespace {

bool isSkippedBeforeField(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}
bool endsUnquotedField(char c) {
  return c == ',' || c == '\r' || c == '\n';
}

std::string describeErrno(int err) {
  if (err == 0) return "Unknown error while reading the help file";
  return std::strerror(err);
}

}  // namespace

std::optional<std::string> firstTextField(std::string_view content) {
  size_t pos = 0;
  while (pos < content.size() && isSkippedBeforeField(content[pos])) ++pos;
  if (pos == content.size()) return std::nullopt;

  if (content[pos] == '"') {
    const size_t start = pos + 1;
    // Commas and line breaks inside quotes belong to the text; without a closing quote the field
    // runs to the end.
    const size_t close = content.find('"', start);
    if (close == std::string_view::npos) return std::string(content.substr(start));
    return std::string(content.substr(start, close - start));
  }

  size_t end = pos;
  while (end < content.size() && !endsUnquotedField(content[end])) ++end;
  // Content of "  ab  ,c" gives "ab"; content starting with a comma gives an empty field, not
  // nullopt.
  size_t last = end;
  while (last > pos && content[last - 1] == ' ') --last;
  return std::string(content.substr(pos, last - pos));
}

HelpFileText readHelpFile(const std::string& path) {
  HelpFileText result;
  // Cleared so that a stale value from earlier code is not reported as this file's failure.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) {
    result.error = describeErrno(errno);
    return result;
  }

  std::string content;
  char chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) content.append(chunk, got);
  if (std::ferror(file.get())) {
    result.error = describeErrno(errno);
    return result;
  }

  std::optional<std::string> field = firstTextField(content);
  if (!field) {
    result.error = "Input past end of file";
    return result;
  }
  result.ok = true;
  result.text = std::move(*field);
  return result;
}

}  // namespace nadavex
