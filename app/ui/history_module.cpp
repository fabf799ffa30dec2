// libnadavex-history.so: the history window with its chart, opened when
// History is first shown so that the program starts without Qt Charts.
#include "ui/history_window_view.h"
#include "ui/module_entry_points.h"

NADAVEX_MODULE_EXPORT nadavex::HistoryView* nadavex_make_history_view(QWidget* parent) {
  return new nadavex::HistoryWindowView(parent);
}
