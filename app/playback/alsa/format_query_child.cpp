/*
 * Has a forked child ask an ALSA device which formats it takes, and brings the answers back over a
 * pipe. Start forks; the child queries the formats in turn, writes one encoded block and exits,
 * while the parent keeps the pid, the pipe's read end and the list of formats. Take reads to the
 * end of the pipe, collects the child and decodes the bytes against that list. A child that is
 * never taken is killed and collected by Reap, so no process or descriptor outlives the object.
 */
#include "playback/alsa/format_query_child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "playback/alsa/alsa_pcm_setup.h"

namespace nadavex::alsa {

namespace {

// Copies the value's raw bytes in native order and width, which suffices because both ends are the
// same program on the same machine.
template <typename T>
void Put(std::string& bytes, T value) {
  char raw[sizeof value];
  std::memcpy(raw, &value, sizeof value);
  bytes.append(raw, sizeof value);
}

// Reads a T at `at`, moving past it; false when the bytes end first.
template <typename T>
bool Get(const std::string& bytes, std::size_t& at, T& value) {
  // `at` never passes the end, since it moves only after this check, so the subtraction cannot
  // wrap.
  if (bytes.size() - at < sizeof value) return false;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// Goes field by field, so no struct padding is sent; GetFormat must read the same fields in the
// same order.
void PutFormat(std::string& bytes, const PcmFormat& f) {
  Put(bytes, f.formatTag);
  Put(bytes, f.channels);
  Put(bytes, f.samplesPerSec);
  Put(bytes, f.avgBytesPerSec);
  Put(bytes, f.blockAlign);
  Put(bytes, f.bitsPerSample);
  Put(bytes, f.cbSize);
}

bool GetFormat(const std::string& bytes, std::size_t& at, PcmFormat& f) {
  return Get(bytes, at, f.formatTag) && Get(bytes, at, f.channels) &&
         Get(bytes, at, f.samplesPerSec) && Get(bytes, at, f.avgBytesPerSec) &&
         Get(bytes, at, f.blockAlign) && Get(bytes, at, f.bitsPerSample) &&
         Get(bytes, at, f.cbSize);
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  // A pipe may take only part of the bytes at once, so the rest is offered again from `done`.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's whole life: ask, write the answers, end without running the
// program's exit handlers or flushing its buffers.
[[noreturn]] void AskAndEnd(int fd, const std::string& deviceName,
                            const std::vector<PcmFormat>& formats) {
  std::vector<FormatAnswer> answers;
  for (const PcmFormat& format : formats) {
    FormatAnswer answer{format, 0, {}};
    answer.code = QueryPcmFormat(deviceName, format, &answer.refusal);
    answers.push_back(std::move(answer));
  }
  const bool written = WriteAll(fd, EncodeAnswers(answers));
  ::_exit(written ? 0 : 1);
}

}  // namespace

std::string EncodeAnswers(const std::vector<FormatAnswer>& answers) {
  std::string bytes;
  // Layout: a 4-byte count, then for each answer its format, its code, a 4-byte length and that
  // many refusal bytes.
  Put(bytes, static_cast<uint32_t>(answers.size()));
  for (const FormatAnswer& answer : answers) {
    PutFormat(bytes, answer.format);
    Put(bytes, answer.code);
    Put(bytes, static_cast<uint32_t>(answer.refusal.size()));
    bytes += answer.refusal;
  }
  return bytes;
}

std::optional<std::vector<FormatAnswer>> DecodeAnswers(const std::string& bytes,
                                                       const std::vector<PcmFormat>& asked) {
  std::size_t at = 0;
  uint32_t count = 0;
  if (!Get(bytes, at, count) || count != asked.size()) return std::nullopt;
  std::vector<FormatAnswer> answers;
  for (const PcmFormat& format : asked) {
    FormatAnswer answer;
    uint32_t length = 0;
    // The length is checked against what remains, because substr would quietly shorten a cut-off
    // text.
    if (!GetFormat(bytes, at, answer.format) || answer.format != format ||
        !Get(bytes, at, answer.code) || !Get(bytes, at, length) || bytes.size() - at < length) {
      return std::nullopt;
    }
    answer.refusal = bytes.substr(at, length);
    at += length;
    answers.push_back(std::move(answer));
  }
  if (at != bytes.size()) return std::nullopt;
  return answers;
}

FormatQueryChild::FormatQueryChild(FormatQueryChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      fd_(std::exchange(other.fd_, -1)),
      formats_(std::move(other.formats_)) {}

FormatQueryChild& FormatQueryChild::operator=(FormatQueryChild&& other) noexcept {
  if (this != &other) {
    // Without this the child held so far would stay uncollected and its descriptor open.
    Reap();
    pid_ = std::exchange(other.pid_, -1);
    fd_ = std::exchange(other.fd_, -1);
    formats_ = std::move(other.formats_);
  }
  return *this;
}

FormatQueryChild::~FormatQueryChild() {
  Reap();
}

void FormatQueryChild::Reap() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  // The guard matters: kill with a pid of -1 would signal every process the program may signal.
  if (pid_ > 0) {
    // Its answers are no longer wanted.
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

FormatQueryChild FormatQueryChild::Start(const std::string& deviceName,
                                         std::vector<PcmFormat> formats) {
  FormatQueryChild query;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return query;
  // After the fork both processes hold both pipe ends. The parent must drop its write end, or read
  // would never report the end and Take would wait for ever.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    AskAndEnd(fds[1], deviceName, formats);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return query;
  }
  query.pid_ = pid;
  query.fd_ = fds[0];
  query.formats_ = std::move(formats);
  return query;
}

std::optional<std::vector<FormatAnswer>> FormatQueryChild::Take() {
  if (pid_ <= 0) return std::nullopt;
  std::string bytes;
  char chunk[512];
  // Reading comes before waitpid: a child blocked on a full pipe could not end while the parent
  // only waited.
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(std::exchange(fd_, -1));
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Makes a second Take return nothing and keeps Reap from signalling a pid that may since belong
  // to another process.
  pid_ = -1;
  // The bytes are whole only when the child wrote every answer.
  return DecodeAnswers(bytes, formats_);
}

}  // namespace nadavex::alsa
