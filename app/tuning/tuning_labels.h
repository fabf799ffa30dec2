#pragma once

#include <string>

namespace nadavex {

// The labels of the main window that the tuning handlers write.
enum class TuningLabel {
  lblSruthi,     // Sa frequency, e.g. " 164.8 hz"
  lblcFreq,      // target frequency, e.g. "247.2"
  lblCNoteName,  // target note name, e.g. "pa"
  lblShow,       // result text
  lblNoteFr,     // tuned frequency (a hidden label)
};

// Implemented by the main window; faked by tests.
class TuningLabels {
 public:
  virtual ~TuningLabels() = default;
  virtual void SetLabelText(TuningLabel label, const std::string& text) = 0;
};

}  // namespace nadavex
