/*
 * Runs a pulseaudio daemon and its clients as child processes whose runtime folder, home and logs
 * lie in one folder. The constructor starts the daemon and polls it until it answers pactl, and
 * the destructor ends it. The daemon, pactl and the test's own clients go through Spawn, which
 * builds their environment and sends their output to a file.
 */
#include "private_pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

// POSIX leaves it to the program to declare environ.
extern char** environ;

namespace nadavex::testing {
namespace {

// The "=" is part of each name, so "HOME=" does not match a variable such as HOMEBREW.
// PULSE_SERVER is dropped without a replacement, so clients do not inherit a pointer to the user's
// server.
bool Overridden(const char* entry) {
  for (const char* name : {"XDG_RUNTIME_DIR=", "HOME=", "PULSE_RUNTIME_PATH=", "PULSE_SERVER="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace

PrivatePulseServer::PrivatePulseServer(const std::string& folder)
    : folder_(folder), socket_(folder + "/pulse.sock") {
  // Made before the spawn: opening the log can create the file but not the folder around it.
  std::filesystem::create_directories(folder_ + "/run/pulse");
  std::filesystem::create_directories(folder_ + "/home");
  // As root it warns but runs; --system is not needed for a private socket.
  pid_ = Spawn({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
                "--log-target=stderr", "--load=module-null-sink sink_name=nadavex_test",
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
               folder_ + "/pulseaudio.log");
  if (pid_ < 0) {
    why_ = "pulseaudio cannot be started";
    return;
  }
  // It answers once its socket takes connections: well within 10 s here.
  for (int tries = 0; tries < 100 && !started_; ++tries) {
    int status = 0;
    // WNOHANG gives 0 while the daemon runs. Once it returns the id the child is reaped, and pid_
    // goes back to -1 so that the destructor does not signal an id the system may have given away.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream log(folder_ + "/pulseaudio.log");
      why_ = "pulseaudio ended at start: " +
             std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return;
    }
    // Looking for the socket first spares a pactl run while there is nothing to connect to.
    started_ =
        std::filesystem::exists(socket_) && Pactl({"info"}).find("Server") != std::string::npos;
    if (!started_) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!started_) why_ = "pulseaudio did not answer";
}

PrivatePulseServer::~PrivatePulseServer() {
  // kill with 0 or -1 would signal a whole process group or more, so it must not get that far.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

pid_t PrivatePulseServer::Spawn(const std::vector<std::string>& argv,
                                const std::string& outFile) const {
  std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + folder_ + "/run",
                                       "HOME=" + folder_ + "/home",
                                       "PULSE_RUNTIME_PATH=" + folder_ + "/run/pulse"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Overridden(*entry)) environment.emplace_back(*entry);
  }
  // The pointers lead into the strings of argv and environment, so both lists must be complete
  // before this and stay unchanged until the spawn.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the open: stderr copies what stdout is at that moment, which is now the file.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // Failure comes back as an error number, not through errno.
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

pid_t PrivatePulseServer::StartClient(const std::vector<std::string>& argv) const {
  // An empty argv throws from at().
  return Spawn(argv, folder_ + "/" + argv.at(0) + ".log");
}

std::string PrivatePulseServer::Pactl(const std::vector<std::string>& arguments) const {
  std::vector<std::string> argv{"pactl", "--server=" + Address()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string outFile = folder_ + "/pactl.out";
  pid_t pid = Spawn(argv, outFile);
  if (pid < 0) return {};
  // Waiting for the end makes the file complete before it is read. The exit status is not looked
  // at, so pactl's error text is returned like any other output.
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(outFile);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace nadavex::testing
