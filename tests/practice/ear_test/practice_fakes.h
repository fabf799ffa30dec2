#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "practice/ear_test/round_history.h"
#include "practice/ear_test/round_tuning.h"
#include "practice_clock_fakes.h"
#include "tuning/tuning_model.h"
#include "tuning_fakes.h"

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
  // The options as a window shows them: the note the exercise has, which a
  // test may choose on the model as a click would, unless the round set
  // one no option offers; then the one chosen before it.
  TargetNoteOption ChosenTarget() const override {
    const TuningState& s = model_.State();
    if (unoffered_ && s.RatioNum == unoffered_->num && s.RatioDen == unoffered_->den) {
      return chosen_;
    }
    return MainWindowOptionOf(s.RatioNum, s.RatioDen).value_or(chosen_);
  }
  void ChooseTarget(TargetNoteOption option) override {
    unoffered_.reset();
    chosen_ = option;
    model_.ChooseTargetNote(option);
  }
  void SetUnofferedTarget(const RoundTarget& target) override {
    chosen_ = ChosenTarget();
    unoffered_ = target;
    model_.SetUnofferedTarget(static_cast<int16_t>(target.num), static_cast<int16_t>(target.den),
                              target.name);
  }
  void SetTunedFreq(float freq) override { model_.MutableState().TunedFreq = freq; }
  void ClearResult() override { labels_.SetLabelText(TuningLabel::lblShow, ""); }
  void ShowResult() override { model_.ShowResult(); }

 private:
  TuningModel& model_;
  FakeTuningLabels& labels_;
  TargetNoteOption chosen_ = TargetNoteOption::kPa;
  std::optional<RoundTarget> unoffered_;
};

}  // namespace nadavex::testing
