/*
 * Redraws one status line in place on a terminal, only when the whole percentage changes, and ends
 * it once rendering finishes.
 */
#include "render/terminal_progress.h"

#include <utility>

namespace nadavex::render {
namespace {

constexpr double kQuietSeconds = 1.0;  // renders quicker than this show nothing

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* stream, bool terminal, Clock clock)
    : stream_(stream), terminal_(terminal), clock_(std::move(clock)), start_(clock_()) {}

void TerminalProgress::Done(int64_t samples, int64_t total) {
  if (!terminal_ || total <= 0 || clock_() - start_ < kQuietSeconds) return;
  // Multiplying first keeps the fraction: 1 of 3 samples gives 33, not 0.
  const auto percent = static_cast<int>(100 * samples / total);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  std::fprintf(stream_, "\rnadavex-render: %3d %% of %.0f s rendered", percent,
               static_cast<double>(total) / kRate);
  // With no newline written, a line-buffered stream could hold the text back.
  std::fflush(stream_);
}

void TerminalProgress::Finish() {
  // Negative means no line is open, so a repeated call prints nothing.
  if (shownPercent_ >= 0) std::fputc('\n', stream_);
  shownPercent_ = -1;
}

}  // namespace nadavex::render
