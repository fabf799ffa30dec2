// How raga names are matched: the spellings learners use for one name
// (Shankarabharanam, Sankarabharanam; Mohanam, Mohana; Gowla, Gaula) give
// one key.
#pragma once

#include <string>
#include <string_view>

namespace nadavex::music {

// The name in lower case without spaces or punctuation, with ee read as i,
// oo as u, ou and ow as au, w as v, an h after a consonant dropped (sh, dh,
// bh, th, kh...), doubled letters single (aa, nn) and each word's final m
// after a vowel dropped.
std::string RagaMatchKey(std::string_view name);

// The number of single-letter insertions, deletions and substitutions that
// turn `a` into `b`.
int EditDistance(std::string_view a, std::string_view b);

}  // namespace nadavex::music
