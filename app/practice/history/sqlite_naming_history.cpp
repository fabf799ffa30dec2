/*
 * Opens the history at the first append; later appends reuse that store, even after a failed open.
 */
#include "practice/history/sqlite_naming_history.h"

namespace nadavex {

bool SqliteNamingHistory::Append(const naming::NamingRoundRecord& round) {
  if (!tried_) {
    tried_ = true;
    store_.Open(path_);
  }
  return store_.AppendNaming(round);
}

}  // namespace nadavex
