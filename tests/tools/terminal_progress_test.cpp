/*
 * Checks what the progress line writes and when, with a memory stream as the terminal and a
 * settable clock, so no test has to wait.
 */
#include "render/terminal_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace nadavex::render {
namespace {

// What a progress report wrote, through a memory stream.
class Captured {
 public:
  Captured() : stream_(open_memstream(&text_, &size_)) {}
  ~Captured() {
    // Closing comes first because it still updates text_, and the buffer is the caller's to free.
    std::fclose(stream_);
    std::free(text_);
  }
  std::FILE* Stream() { return stream_; }
  std::string Text() {
    // text_ and size_ are current only after a flush.
    std::fflush(stream_);
    return std::string(text_, size_);
  }

 private:
  // Declared before stream_, so that these initialisers run before open_memstream stores the
  // addresses and cannot reset what it writes.
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

TEST(TerminalProgress, ShowsOneLineOnceARenderTakesOverASecond) {
  Captured out;
  double now = 0;
  // The clock reads now by reference, so assigning to it moves time.
  TerminalProgress progress(out.Stream(), true, [&] { return now; });
  const int64_t total = 11025 * 600;
  now = 0.5;
  progress.Done(total / 10, total);
  EXPECT_EQ(out.Text(), "") << "quick renders stay quiet";
  now = 1.5;
  progress.Done(total / 4, total);
  progress.Done(total / 4 + 1, total);  // the same percentage is not written again
  progress.Done(total, total);
  progress.Finish();
  EXPECT_EQ(out.Text(),
            "\rnadavex-render:  25 % of 600 s rendered"
            "\rnadavex-render: 100 % of 600 s rendered\n");
}

TEST(TerminalProgress, IsSilentWhenNotATerminalOrNeverShown) {
  Captured notTerminal;
  TerminalProgress quiet(notTerminal.Stream(), false, [] { return 100.0; });
  quiet.Done(5, 10);
  quiet.Finish();
  EXPECT_EQ(notTerminal.Text(), "");

  Captured quick;
  double now = 0;
  TerminalProgress fast(quick.Stream(), true, [&] { return now; });
  fast.Done(10, 10);
  fast.Finish();
  EXPECT_EQ(quick.Text(), "") << "a render that never showed a line ends none";
}

}  // namespace
}  // namespace nadavex::render
