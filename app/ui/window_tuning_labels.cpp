#include "window_tuning_labels.h"

#include "tune_window.h"

namespace nadavex {

void WindowTuningLabels::SetLabelText(TuningLabel label, const std::string& text) {
  window_.setLabel(label, text);
}

}  // namespace nadavex
