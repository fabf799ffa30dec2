/*
 * Returns the two project addresses, which the build supplies as macros.
 */
#include "core/project_address.h"

namespace nadavex {

const char* RepositoryAddress() {
  return NADAVEX_REPOSITORY_URL;
}

const char* IssueTrackerAddress() {
  return NADAVEX_ISSUE_TRACKER_URL;
}

}  // namespace nadavex
