/*
 * Passes each label's text on to the main window unchanged.
 */
#include "ui/window_tuning_labels.h"

#include "ui/tune_window.h"

namespace nadavex {

void WindowTuningLabels::SetLabelText(TuningLabel label, const std::string& text) {
  window_.setLabel(label, text);
}

}  // namespace nadavex
