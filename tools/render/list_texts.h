#pragma once

#include <string>

#include "music/raga_catalog.h"

namespace nadavex::render {

// The --list-ragas text: one raga a line, the melakartas by number, then
// the janya ragas.
std::string RagaListText(const music::RagaCatalog& catalog);
// The --list-exercises text: each exercise's id, tala and notation a line.
std::string ExerciseListText();

}  // namespace nadavex::render
