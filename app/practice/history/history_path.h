#pragma once

#include <functional>
#include <string>

namespace nadavex {

// Reads an environment variable; empty when unset.
using EnvironmentReader = std::function<std::string(const char* name)>;
std::string ReadEnvironment(const char* name);

// $XDG_DATA_HOME/nadavex/history.sqlite3, or ~/.local/share/nadavex/...
// when XDG_DATA_HOME is unset, empty or not an absolute path (as the XDG
// base-directory rules say). Empty when neither that nor HOME gives a place.
std::string HistoryFilePath(const EnvironmentReader& environment = ReadEnvironment);

// Creates the folder and any missing parents, each new one readable by its
// owner only (0700). True when the folder exists afterwards.
bool MakePrivateFolders(const std::string& folder);

}  // namespace nadavex
