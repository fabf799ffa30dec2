#pragma once

#include <string>

namespace nadavex {

// Shows a modal box with `text`, one OK button and no icon, over the active
// window, captioned exactly `title` (the host services give the program's
// own boxes the program's name). While a busy pointer is
// up, the arrow is shown over the box and the busy pointer returns after it.
void ShowModalMessage(const std::string& text, const std::string& title);

// The synthesis library's message handler: its diagnostic boxes go through
// ShowModalMessage. Null texts count as empty.
void ShowLibraryMessage(const char* text, const char* title);

}  // namespace nadavex
