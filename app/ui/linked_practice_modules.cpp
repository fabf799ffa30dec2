/*
 * Builds the practice windows straight from classes linked into the program, handing the caller a
 * new view to own on each call. The error arguments are left untouched, since no module is loaded
 * here that could fail to open.
 */
#include "ui/linked_practice_modules.h"

#include "ui/alsa_sing_along.h"
#include "ui/alsa_varisai.h"
#include "ui/history_window_view.h"

namespace nadavex {

std::unique_ptr<HistoryView> LinkedPracticeModules::MakeHistoryView(QWidget* parent,
                                                                    std::string* /*error*/) {
  return std::make_unique<HistoryWindowView>(parent);
}

std::unique_ptr<SingAlongView> LinkedPracticeModules::MakeSingAlong(const SingAlongNeeds& needs,
                                                                    std::string* /*error*/) {
  return std::make_unique<AlsaSingAlong>(needs);
}

std::unique_ptr<VarisaiView> LinkedPracticeModules::MakeVarisai(const VarisaiNeeds& needs,
                                                                std::string* /*error*/) {
  return std::make_unique<AlsaVarisai>(needs);
}

}  // namespace nadavex
