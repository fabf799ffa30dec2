#pragma once

class QComboBox;

namespace nadavex {

// A screen reader chooses a combo box's item by the item's Toggle action,
// which only selects it in the closed list: this makes that selection the
// box's choice, with the `activated` a click on the item gives, so the same
// handlers run for the mouse, the keyboard and the screen reader. Selections
// made while the list is open (the arrow keys browsing it) are left to the
// box, which takes the choice on Enter or a click.
void ChooseOnItemToggle(QComboBox& box);

}  // namespace nadavex
