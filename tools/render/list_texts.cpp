/*
 * Builds both listings by appending one line for each raga or exercise in the order its source
 * gives, the last line also ending in a newline.
 */
#include "render/list_texts.h"

#include "music/exercises.h"

namespace nadavex::render {

std::string RagaListText(const music::RagaCatalog& catalog) {
  std::string text;
  for (const music::Raga& raga : catalog.All()) text += music::RagaListLine(raga) + '\n';
  return text;
}

std::string ExerciseListText() {
  std::string text;
  for (const music::Exercise& exercise : music::Exercises()) {
    text += music::ExerciseListLine(exercise) + '\n';
  }
  return text;
}

}  // namespace nadavex::render
