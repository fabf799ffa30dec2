/*
 * Turns single key presses into chosen buttons, by position digit or by typed name. A name still
 * shared by several buttons waits in typed_ until a later key settles or ends it.
 */
#include "practice/name_swaras/answer_keys.h"

namespace nadavex::naming {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

AnswerKeyReader::AnswerKeyReader(const std::vector<AnswerSwara>& buttons)
    : buttonCount_(buttons.size()) {
  for (std::size_t button = 0; button < buttons.size(); ++button) {
    std::string part;
    const std::string& name = buttons[button].name;
    // Runs one step past the end so the last part is stored too: "Ri2/Ga1" gives "ri2" and "ga1",
    // both for the same button.
    for (std::size_t i = 0; i <= name.size(); ++i) {
      if (i == name.size() || name[i] == '/') {
        if (!part.empty()) names_.push_back({part, button});
        part.clear();
      } else if (name[i] != ' ') {
        part += Lower(name[i]);
      }
    }
  }
}

bool AnswerKeyReader::Continues(const std::string& prefix) const {
  for (const TypeableName& name : names_) {
    if (name.text.starts_with(prefix)) return true;
  }
  return false;
}

const AnswerKeyReader::TypeableName* AnswerKeyReader::Exact(const std::string& text) const {
  for (const TypeableName& name : names_) {
    if (name.text == text) return &name;
  }
  return nullptr;
}

std::optional<std::size_t> AnswerKeyReader::OnlyButtonBeginning(const std::string& text) const {
  std::optional<std::size_t> only;
  for (const TypeableName& name : names_) {
    if (!name.text.starts_with(text)) continue;
    // Two names of one button do not make the text ambiguous; only a second button does.
    if (only && *only != name.button) return std::nullopt;
    only = name.button;
  }
  return only;
}

// Can return two buttons for one key. With names "ri" and "ri2" on different buttons, "ri" waits;
// a following 1 fits neither, so "ri" is taken and 1 is then read afresh as the first button.
std::vector<std::size_t> AnswerKeyReader::Press(char key) {
  std::vector<std::size_t> chosen;
  if (typed_.empty()) {
    ReadFresh(key, chosen);
    return chosen;
  }
  const std::string longer = typed_ + Lower(key);
  if (Continues(longer)) {
    typed_ = longer;
    if (const auto only = OnlyButtonBeginning(typed_)) {
      chosen.push_back(*only);
      typed_.clear();
    }
    return chosen;
  }
  // The key ends what was typed: a whole name is taken, a part is dropped.
  if (const TypeableName* exact = Exact(typed_)) chosen.push_back(exact->button);
  typed_.clear();
  ReadFresh(key, chosen);
  return chosen;
}

void AnswerKeyReader::ReadFresh(char key, std::vector<std::size_t>& chosen) {
  // Digits mean positions only when no typed name is being continued, so the 2 of "ri2" still
  // reaches the name.
  if (key >= '1' && key <= '9') {
    const auto place = static_cast<std::size_t>(key - '1');
    if (place < buttonCount_) chosen.push_back(place);
    return;
  }
  const std::string start(1, Lower(key));
  if (!Continues(start)) return;
  if (const auto only = OnlyButtonBeginning(start)) {
    chosen.push_back(*only);
    return;
  }
  typed_ = start;
}

}  // namespace nadavex::naming
