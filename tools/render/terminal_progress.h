#pragma once

#include <cstdio>
#include <functional>

#include "render/render_engine.h"

namespace nadavex::render {

// Shows how far a render has got on a terminal, once it has taken longer
// than a second: one line, rewritten in place. Silent when the stream is
// not a terminal (a log or a pipe gets no carriage returns).
class TerminalProgress : public ProgressReport {
 public:
  using Clock = std::function<double()>;  // seconds, from any origin

  // `terminal`: whether `stream` is one (main asks isatty).
  TerminalProgress(std::FILE* stream, bool terminal, Clock clock);

  void Done(int64_t samples, int64_t total) override;
  // Ends the line, if one was shown, so later messages start afresh.
  void Finish();

 private:
  std::FILE* stream_;
  bool terminal_;
  Clock clock_;
  double start_;
  int shownPercent_ = -1;
};

}  // namespace nadavex::render
