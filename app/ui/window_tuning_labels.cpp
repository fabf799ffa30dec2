#include "window_tuning_labels.h"

#include "raw_text_label.h"
#include "tune_window.h"

namespace nadavex {

void WindowTuningLabels::SetLabelText(TuningLabel label, const std::string& text) {
  RawTextLabel* target = nullptr;
  switch (label) {
    case TuningLabel::lblSruthi:
      target = window_.lblSruthi;
      break;
    case TuningLabel::lblcFreq:
      target = window_.lblcFreq;
      break;
    case TuningLabel::lblCNoteName:
      target = window_.lblCNoteName;
      break;
    case TuningLabel::lblShow:
      target = window_.lblShow;
      break;
    case TuningLabel::lblNoteFr:
      target = window_.lblNoteFr;
      break;
  }
  if (target != nullptr) target->setRawText(text);
}

}  // namespace nadavex
