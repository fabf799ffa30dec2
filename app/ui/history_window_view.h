/*
 * Adapts the history window to the HistoryView interface the ear test uses: the window is held by
 * value, so it lives exactly as long as the view, and calls are passed straight on to it.
 */
#pragma once

#include <string>
#include <vector>

#include "ui/history_window.h"
#include "ui/practice_modules.h"

namespace nadavex {

// The history window as the ear test asks for it.
class HistoryWindowView : public HistoryView {
 public:
  explicit HistoryWindowView(QWidget* parent) : window_(parent) {}
  QWidget& Window() override { return window_; }
  void ShowRounds(std::vector<RoundRecord> rounds, const std::string& message) override {
    window_.showRounds(std::move(rounds), message);
  }
  void ShowNamingRounds(const std::vector<naming::NamingRoundRecord>& rounds,
                        const std::string& message) override {
    window_.showNamingRounds(rounds, message);
  }

 private:
  HistoryWindow window_;
};

}  // namespace nadavex
