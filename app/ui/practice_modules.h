#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "practice/ear_test/round_record.h"
#include "practice/name_swaras/naming_round_record.h"

class QWidget;

namespace nadavex {

// The ear test's history window, made by its module: the chart it draws
// needs Qt Charts, which the program loads only when History first opens.
class HistoryView {
 public:
  virtual ~HistoryView() = default;
  virtual QWidget& Window() = 0;
  // Shows these rounds (oldest first) and, when not empty, a message about
  // the history itself in place of the summary.
  virtual void ShowRounds(std::vector<RoundRecord> rounds, const std::string& message) = 0;
  // Shows Name the swaras' rounds (oldest first) on their page, and a
  // message about the history when not empty.
  virtual void ShowNamingRounds(const std::vector<naming::NamingRoundRecord>& rounds,
                                const std::string& message) = 0;
};

// Sing along's window with its microphone, drone output and pitch detector
// (aubio, which brings FFmpeg's libraries), made by its module.
class SingAlongView {
 public:
  virtual ~SingAlongView() = default;
  virtual QWidget& Window() = 0;
  // Takes Sa and the main window's target, a ratio over Sa, while no
  // session runs.
  virtual void SetStartingPoint(double saHz, int ratioNum, int ratioDen) = 0;
  // Stops the session and its drone, if one runs.
  virtual void EndSession() = 0;
};

// What Sing along needs from the program.
struct SingAlongNeeds {
  // Stops any sound of the main window; called before the drone starts.
  std::function<void()> stopOtherSound;
};

// The varisai practice's window with its microphone, output and pitch
// detector, made by its module.
class VarisaiView {
 public:
  virtual ~VarisaiView() = default;
  virtual QWidget& Window() = 0;
  // Takes Sa from the main window while nothing plays.
  virtual void SetStartingPoint(double saHz) = 0;
  // Stops what plays or records, if anything does.
  virtual void EndSession() = 0;
};

// What the varisai window needs from the program.
struct VarisaiNeeds {
  // Stops any sound of the main window; called before the window plays.
  std::function<void()> stopOtherSound;
  // The history file for the reports; "" is the user's usual one.
  std::string historyPath;
};

// Where the practice windows with heavy libraries come from. The program
// opens modules of its folder on first use; tests link the windows in.
class PracticeModules {
 public:
  virtual ~PracticeModules() = default;
  // The history window over `parent`, or null with `error` saying why it
  // cannot be made (the module's file and the loader's reason).
  virtual std::unique_ptr<HistoryView> MakeHistoryView(QWidget* parent, std::string* error) = 0;
  // Sing along's window, or null with `error` saying why.
  virtual std::unique_ptr<SingAlongView> MakeSingAlong(const SingAlongNeeds& needs,
                                                       std::string* error) = 0;
  // The varisai window, or null with `error` saying why.
  virtual std::unique_ptr<VarisaiView> MakeVarisai(const VarisaiNeeds& needs,
                                                   std::string* error) = 0;
};

}  // namespace nadavex
