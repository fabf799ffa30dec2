/*
 * Builds the about text as one string, appending the parts in the order they are shown: an
 * indented title, two address lines, a description and the terms of use. Each part ends in CR LF,
 * doubled after all but the first address line, so that a blank line follows.
 */
#include "core/about_text.h"

namespace nadavex {

std::string AboutText() {
  static constexpr const char* kBreak = "\r\n";
  // The parentheses matter: they give 56 spaces, while braces would make a two-character string
  // from the values 56 and ' '.
  std::string text(56, ' ');
  text += "About Nadavex";
  text += kBreak;
  text += kBreak;

  text += std::string("Source code and new versions: ") + kProjectRepository + ".";
  text += kBreak;
  text += std::string("Questions, ideas and bug reports: ") + kIssueTracker + ".";
  text += kBreak;
  text += kBreak;

  text +=
      "Nadavex trains the ear for pitch in Carnatic music. Choose a sruthi, an instrument and a "
      "target note, then move the tuned note up or down in large, medium and small steps until "
      "it sounds right against the just target, with or without the tambura drone in the "
      "background. The Result button shows how far off the tuned note is, in cents and in "
      "percent. The program, its sounds and its help text are all kept in the project's "
      "repository. Nadavex writes a file only when you practise: the ear test and Name the "
      "swaras keep the rounds you play in history.sqlite3 in your data folder (normally "
      "~/.local/share/nadavex), and the practice windows remember their choices in nadavex.conf "
      "in your settings folder (normally ~/.config/nadavex); the main window keeps no settings.";
  text += kBreak;
  text += kBreak;

  text +=
      "Nadavex is free to use. It is provided as it is, without warranty of "
      "any kind: there is no promise that it is fit for any purpose, and its makers are not "
      "liable for any harm that comes from using it.";
  text += kBreak;
  text += kBreak;
  return text;
}

}  // namespace nadavex
