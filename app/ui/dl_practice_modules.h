#pragma once

#include <string>

#include "playback/dl/dl_module.h"
#include "ui/practice_modules.h"

namespace nadavex {

// The practice windows from the modules in the program's folder, each opened
// with dlopen when its window is first wanted. A module stays open while the
// program runs: the windows it made use its code until they go.
class DlPracticeModules : public PracticeModules {
 public:
  explicit DlPracticeModules(std::string programFolder);

  std::unique_ptr<HistoryView> MakeHistoryView(QWidget* parent, std::string* error) override;
  std::unique_ptr<SingAlongView> MakeSingAlong(const SingAlongNeeds& needs,
                                               std::string* error) override;
  std::unique_ptr<VarisaiView> MakeVarisai(const VarisaiNeeds& needs, std::string* error) override;

 private:
  // The entry point `symbol` of module `file`, opening it if need be; null
  // with `error` set when the file or the function cannot be used.
  void* EntryPoint(DlModule& module, const char* file, const char* symbol, std::string* error);

  std::string folder_;
  DlModule history_;
  DlModule singAlong_;
  DlModule varisai_;
};

}  // namespace nadavex
