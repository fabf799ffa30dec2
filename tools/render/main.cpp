// nadavex-render: writes what the program would play to a WAV file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dl_synth_library.h"
#include "play_plan.h"
#include "program_folder.h"
#include "render_engine.h"
#include "render_options.h"
#include "terminal_progress.h"
#include "wav_writer.h"

namespace {

using namespace nadavex::render;

constexpr int kExitFailed = 1;
constexpr int kExitBadArguments = 2;

int Fail(const std::string& message, int status = kExitFailed) {
  std::fprintf(stderr, "nadavex-render: %s\n", message.c_str());
  return status;
}

class WavSink : public SampleSink {
 public:
  explicit WavSink(WavWriter& writer) : writer_(writer) {}
  bool Accept(std::span<const int16_t> samples, std::string* error) override {
    return writer_.Append(samples, error);
  }

 private:
  WavWriter& writer_;
};

int Render(const RenderRequest& request) {
  std::string error;
  const std::string folder = ProgramFolder(&error);
  if (folder.empty()) return Fail(error);
  nadavex::DlSynthLibrary library(folder);
  if (std::string reason = library.Bind(); !reason.empty()) return Fail(reason);

  WavWriter writer(kRate);
  if (!writer.Open(request.outputPath, &error)) return Fail(error);
  WavSink sink(writer);
  TerminalProgress progress(stderr, isatty(STDERR_FILENO) == 1, [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  });
  const RenderOutcome outcome =
      request.mode == RenderMode::kTambura
          ? RenderTambura(library, folder, PlanTambura(request), sink, &progress)
          : RenderNote(library, folder, PlanNote(request), sink);
  progress.Finish();
  if (!outcome.ok) return Fail(outcome.error);
  if (!writer.Finish(&error)) return Fail(error);
  if (outcome.noteCut) {
    std::fprintf(stderr,
                 "nadavex-render: the note was cut at %.2f s, the end of the program's play "
                 "buffer, as the program plays it\n",
                 static_cast<double>(writer.SamplesWritten()) / kRate);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommand command = ParseRenderArguments(args);
  switch (command.action) {
    case CommandAction::kShowHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandAction::kShowVersion:
      std::printf("nadavex-render (Nadavex) %s\n", NADAVEX_VERSION);
      return 0;
    case CommandAction::kBadArguments:
      return Fail(command.error, kExitBadArguments);
    case CommandAction::kRender:
      break;
  }
  return Render(command.request);
}
