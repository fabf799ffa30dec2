/*
 * Builds each practice window by way of a function looked up by name in a module file of the
 * program's folder. The three makers share EntryPoint, which opens the module and finds the
 * function; each then casts the result and calls it. A failure at either step comes back as null,
 * with the reason in `error`.
 */
#include "ui/dl_practice_modules.h"

#include <utility>

#include "ui/module_entry_points.h"

namespace nadavex {

DlPracticeModules::DlPracticeModules(std::string programFolder)
    : folder_(std::move(programFolder)) {}

void* DlPracticeModules::EntryPoint(DlModule& module, const char* file, const char* symbol,
                                    std::string* error) {
  const std::string path = PathInFolder(folder_, file);
  // The windows' libraries (aubio, FFmpeg, Qt Charts) keep some memory to
  // the end of the process: their code stays mapped for as long.
  const std::string problem = module.Open(path, /*keepMapped=*/true);
  if (!problem.empty()) {
    // The module is closed after a failed Open, so a later request starts from a closed one.
    module.Close();
    *error = "Unable to load " + path + ": " + problem;
    return nullptr;
  }
  return module.Symbol(symbol, error);
}

std::unique_ptr<HistoryView> DlPracticeModules::MakeHistoryView(QWidget* parent,
                                                                std::string* error) {
  void* entry = EntryPoint(history_, kHistoryModuleFile, kMakeHistoryViewName, error);
  if (entry == nullptr) return nullptr;
  // The compiler cannot check this cast: the function type must match what the module really
  // exports. The returned object becomes the caller's and is destroyed with delete.
  return std::unique_ptr<HistoryView>(reinterpret_cast<MakeHistoryViewFn>(entry)(parent));
}

std::unique_ptr<SingAlongView> DlPracticeModules::MakeSingAlong(const SingAlongNeeds& needs,
                                                                std::string* error) {
  void* entry = EntryPoint(singAlong_, kSingAlongModuleFile, kMakeSingAlongName, error);
  if (entry == nullptr) return nullptr;
  return std::unique_ptr<SingAlongView>(reinterpret_cast<MakeSingAlongFn>(entry)(needs));
}

std::unique_ptr<VarisaiView> DlPracticeModules::MakeVarisai(const VarisaiNeeds& needs,
                                                            std::string* error) {
  void* entry = EntryPoint(varisai_, kVarisaiModuleFile, kMakeVarisaiName, error);
  if (entry == nullptr) return nullptr;
  return std::unique_ptr<VarisaiView>(reinterpret_cast<MakeVarisaiFn>(entry)(needs));
}

}  // namespace nadavex
