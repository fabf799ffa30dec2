/*
 * Rewrites mixed line breaks as single LFs in one pass over the text.
 */
#include "core/line_breaks.h"

namespace nadavex {

std::string ToDisplayLineBreaks(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      shown += c;
      continue;
    }
    shown += '\n';
    // Two equal characters are two breaks, so LF LF keeps its blank line.
    const bool pairFollows =
        i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c;
    if (pairFollows) ++i;
  }
  return shown;
}

}  // namespace nadavex
