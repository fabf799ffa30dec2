#pragma once

#include <string>

namespace nadavex {

// Shows a modal box with `text`, one OK button and no icon, over the active
// window, captioned exactly `title` (the host services give the program's
// own boxes the program's name). While a busy pointer is
// up, the arrow is shown over the box and the busy pointer returns after it.
void showModalMessage(const std::string& text, const std::string& title);

// The synthesis library's message handler: its diagnostic boxes go through
// showModalMessage. Null texts count as empty.
void showLibraryMessage(const char* text, const char* title);

}  // namespace nadavex
