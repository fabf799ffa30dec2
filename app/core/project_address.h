#pragma once

namespace nadavex {

// Where the project is published, as the build was configured: its
// repository, and the issue tracker in it that --help names.
const char* RepositoryAddress();
const char* IssueTrackerAddress();

}  // namespace nadavex
