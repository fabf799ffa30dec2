#pragma once

#include <string>

#include "tuning/tuning_labels.h"

namespace nadavex {

class TuneWindow;

// The tuning handlers' labels, written into the main window's labels with
// their exact characters.
class WindowTuningLabels : public TuningLabels {
 public:
  explicit WindowTuningLabels(TuneWindow& window) : window_(window) {}
  void SetLabelText(TuningLabel label, const std::string& text) override;

 private:
  TuneWindow& window_;
};

}  // namespace nadavex
