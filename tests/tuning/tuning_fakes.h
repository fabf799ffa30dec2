#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tuning/note_player.h"
#include "tuning/tuning_labels.h"

namespace nadavex::testing {

struct PlayRequest {
  float freq;
  int16_t dur;
  bool operator==(const PlayRequest&) const = default;
};

// Records every play request. A test can set `during` to run a handler
// inside the next PlayNote call, as a window event dispatched while the note
// sounds would.
class FakeNotePlayer : public NotePlayer {
 public:
  void PlayNote(float freq, int16_t dur, const TuningState& state) override {
    requests.push_back({freq, dur});
    states.push_back(state);
    if (during) {
      auto nested = std::move(during);
      during = nullptr;
      nested();
    }
  }

  std::vector<PlayRequest> requests;
  std::vector<TuningState> states;  // the state each request came with
  std::function<void()> during;
};

// Keeps each label's current text and the order of all writes.
class FakeTuningLabels : public TuningLabels {
 public:
  void SetLabelText(TuningLabel label, const std::string& text) override {
    writes.emplace_back(label, text);
    current[label] = text;
  }

  bool WasWritten(TuningLabel label) const {
    for (const auto& [written, text] : writes) {
      if (written == label) return true;
    }
    return false;
  }

  std::vector<std::pair<TuningLabel, std::string>> writes;
  std::map<TuningLabel, std::string> current;
};

}  // namespace nadavex::testing
