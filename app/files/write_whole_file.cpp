/*
 * Puts the checks on a user's path ahead of a single open, append and commit, stopping at the
 * first failure.
 */
#include "files/write_whole_file.h"

namespace nadavex::files {

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes,
                    const UserFileRules& rules, std::string* error) {
  FileTarget target;
  if (!ResolveTarget(path, &target, error)) return false;
  // The check takes the resolved target and comes before Open, so a refusal leaves nothing to
  // remove.
  if (std::string refusal = OwnFileRefusal(target, rules.own); !refusal.empty()) {
    if (error) *error = std::move(refusal);
    return false;
  }
  WholeFileWriter writer;
  return writer.Open(target, rules.write, error) && writer.Append(bytes, error) &&
         writer.Commit(error);
}

}  // namespace nadavex::files
