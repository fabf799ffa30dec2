#pragma once

#include <cstdint>
#include <vector>

#include "practice_clock_fakes.h"
#include "round_history.h"
#include "round_tuning.h"
#include "tuning_fakes.h"
#include "tuning_model.h"

namespace nadavex::testing {

class RecordingHistory : public RoundHistory {
 public:
  bool Append(const RoundRecord& round) override {
    if (!keeps) return false;
    rounds.push_back(round);
    return true;
  }
  bool keeps = true;
  std::vector<RoundRecord> rounds;
};

// A round's view of the real tuning model, as the window gives it.
class ModelRoundTuning : public RoundTuning {
 public:
  ModelRoundTuning(TuningModel& model, FakeTuningLabels& labels) : model_(model), labels_(labels) {}
  const TuningState& State() const override { return model_.State(); }
  void ChooseTarget(TargetNoteOption option) override { model_.ChooseTargetNote(option); }
  void SetTunedFreq(float freq) override { model_.MutableState().TunedFreq = freq; }
  void ClearResult() override { labels_.SetLabelText(TuningLabel::lblShow, ""); }
  void ShowResult() override { model_.ShowResult(); }

 private:
  TuningModel& model_;
  FakeTuningLabels& labels_;
};

}  // namespace nadavex::testing
