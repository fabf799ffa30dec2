#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace nadavex::testing {

// A PulseAudio server of the test's own, with a null sink as its only output
// and its socket, runtime folder and home in `folder`, so that it neither
// needs nor touches the user's sound setup. Ended with the object.
class PrivatePulseServer {
 public:
  explicit PrivatePulseServer(const std::string& folder);
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;
  ~PrivatePulseServer();

  // Whether it runs and answers; if not, why not.
  bool Started() const { return started_; }
  const std::string& Why() const { return why_; }
  // "unix:" and the socket's path, as ALSA's pulse plugin and pactl take it.
  std::string Address() const { return "unix:" + socket_; }
  // The output of pactl with these arguments against this server.
  std::string Pactl(const std::vector<std::string>& arguments) const;
  // Starts another client of this server (argv[0] found on PATH) and
  // returns its process id, or -1; the caller ends and reaps it.
  pid_t StartClient(const std::vector<std::string>& argv) const;

 private:
  pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile) const;

  std::string folder_;
  std::string socket_;
  pid_t pid_ = -1;
  bool started_ = false;
  std::string why_;
};

}  // namespace nadavex::testing
