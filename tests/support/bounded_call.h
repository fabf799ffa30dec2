#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace nadavex::testing {

// Runs `call` in a child process, so that a call that blocks for ever or
// dies of a signal (SIGBUS from a mapped file cut short) fails the test
// instead of hanging or killing it. Gives the text the call returned,
// "<timed out>" when it had not returned within `limit` (the child is then
// killed), or "<signal N>" / "<exit N>" when the child ended otherwise.
std::string RunBounded(const std::function<std::string()>& call,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace nadavex::testing
