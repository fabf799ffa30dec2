#pragma once

#include <string>

namespace nadavex {

// Where the project lives, as the About text and the terminal help name it.
inline constexpr const char* kProjectRepository = "the project's repository";
inline constexpr const char* kIssueTracker = "the project's issue tracker";

// The text the help window shows for Help > About: a centred-looking title
// line, two lines on where the project lives, a paragraph on what the
// program does and one on its terms. Lines end in CR LF; each paragraph is a
// single line that the text box wraps.
std::string AboutText();

}  // namespace nadavex
