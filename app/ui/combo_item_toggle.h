#pragma once

class QComboBox;

namespace nadavex {

// Makes a screen reader's Toggle on an item of the combo box's list choose
// that item, as a click does: Qt's item Toggle only selects it in the list,
// leaving the box's value as it was. While the list is open, choosing stays
// with the click and Enter.
void ChooseOnItemToggle(QComboBox* box);

}  // namespace nadavex
