/*
 * Reduces a raga name to a key in which usual spelling differences vanish, and measures how far
 * apart two strings are. A name is cut into words at every non-letter, each word gets its own key,
 * and the keys are joined without a gap.
 */
#include "music/raga_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <vector>

namespace nadavex::music {
namespace {

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

std::string WordKey(std::string word) {
  ReplaceAll(word, "ee", "i");
  ReplaceAll(word, "oo", "u");
  ReplaceAll(word, "ou", "au");
  // Must come before w becomes v, or Gowla would turn into govla instead of gaula.
  ReplaceAll(word, "ow", "au");
  ReplaceAll(word, "w", "v");
  std::string key;
  for (char c : word) {
    if (c == 'h' && !key.empty() && !IsVowel(key.back())) continue;
    if (!key.empty() && key.back() == c) continue;
    key += c;
  }
  // The length check keeps a two-letter word such as "om" whole.
  if (key.size() > 2 && key.back() == 'm' && IsVowel(key[key.size() - 2])) key.pop_back();
  return key;
}

}  // namespace

std::string RagaMatchKey(std::string_view name) {
  std::string key;
  std::string word;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      word += static_cast<char>(std::tolower(u));
    } else if (!word.empty()) {
      key += WordKey(word);
      word.clear();
    }
  }
  if (!word.empty()) key += WordKey(word);
  return key;
}

int EditDistance(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Only one row of the edit table is kept, so diagonal holds the previous row's value at j - 1,
    // which row has already overwritten.
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace nadavex::music
