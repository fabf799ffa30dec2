#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "practice/name_swaras/answer_swara.h"

namespace nadavex::naming {

// Reads the keyboard into answer buttons (places in the list of buttons).
//
// - A digit 1 to 9 typed first picks the button in that place, counted from
//   1 on the left.
// - Otherwise the learner types the swara's name as it is written, in either
//   case: a letter (s r g m p d n), then its number when the buttons hold
//   more than one swara of that letter, then ' or , when the letter is in
//   more than one octave: "g" gives G3 in Shankarabharanam, "r2" gives R2
//   among all twelve positions, "s'" gives S'. A button is taken as soon as
//   what was typed begins its name and no other button's.
// - When a button's whole name begins another's too (S beside S'), the next
//   key decides: one that continues the longer name goes on with it; any
//   other key (Enter and Space included) takes the shorter name and is then
//   read afresh.
// - A key that continues no name drops what was typed before it and is read
//   afresh (so "rg" among all twelve gives G3).
// A name holding alternatives, "R2/G1", can be typed as either. Keys other
// than the letters, digits and marks of the names choose nothing. The window
// resets the reader when a round starts.
class AnswerKeyReader {
 public:
  explicit AnswerKeyReader(const std::vector<AnswerSwara>& buttons);

  // The buttons this key completed, in order: none, one, or two when it
  // settled a shorter name and began a new one that it also completed.
  std::vector<std::size_t> Press(char key);

  // What was typed of a name not yet settled, lower-cased; empty when none.
  const std::string& Typed() const { return typed_; }
  void Reset() { typed_.clear(); }

 private:
  struct TypeableName {
    std::string text;
    std::size_t button;
  };

  // Reads a key with nothing typed before it.
  void ReadFresh(char key, std::vector<std::size_t>& chosen);
  bool Continues(const std::string& prefix) const;
  const TypeableName* Exact(const std::string& text) const;
  // The button whose names alone begin with `text`, if there is one.
  std::optional<std::size_t> OnlyButtonBeginning(const std::string& text) const;

  std::vector<TypeableName> names_;
  std::size_t buttonCount_;
  std::string typed_;
};

}  // namespace nadavex::naming
