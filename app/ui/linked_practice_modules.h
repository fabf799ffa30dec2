#pragma once

#include "ui/practice_modules.h"

namespace nadavex {

// The practice windows linked into the program instead of loaded: for tests
// and tools that build the windows themselves.
class LinkedPracticeModules : public PracticeModules {
 public:
  std::unique_ptr<HistoryView> MakeHistoryView(QWidget* parent, std::string* error) override;
  std::unique_ptr<SingAlongView> MakeSingAlong(const SingAlongNeeds& needs,
                                               std::string* error) override;
  std::unique_ptr<VarisaiView> MakeVarisai(const VarisaiNeeds& needs, std::string* error) override;
};

}  // namespace nadavex
