// nadavex-render: writes what the program would play to a WAV file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/program_folder.h"
#include "files/file_target.h"
#include "files/own_files.h"
#include "music/raga_catalog.h"
#include "playback/dl/dl_synth_library.h"
#include "render/list_texts.h"
#include "render/play_plan.h"
#include "render/render_engine.h"
#include "render/render_options.h"
#include "render/signal_cleanup.h"
#include "render/terminal_progress.h"
#include "render/track_plan.h"
#include "render/wav_writer.h"

namespace {

using namespace nadavex::render;
namespace files = nadavex::files;

constexpr int kExitFailed = 1;
// Also used when the output would be one of the program's own files or a phrase or exercise cannot
// be planned.
constexpr int kExitBadArguments = 2;

// Hands the status back so that a caller can report and leave in one statement.
int Fail(const std::string& message, int status = kExitFailed) {
  std::fprintf(stderr, "nadavex-render: %s\n", message.c_str());
  return status;
}

// Lets a render session write through the SampleSink interface into a WavWriter. It keeps only a
// reference, so the writer must outlive it.
class WavSink : public SampleSink {
 public:
  explicit WavSink(WavWriter& writer) : writer_(writer) {}
  bool Accept(std::span<const int16_t> samples, std::string* error) override {
    return writer_.Append(samples, error);
  }

 private:
  WavWriter& writer_;
};

// The folder must not be empty, as back() needs a character; both callers check that first.
// "/opt/x" and "/opt/x/" give the same result.
std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool ResolveOutput(const RenderRequest& request, files::FileTarget* target, std::string* error) {
  if (request.outputPath == "-") {
    *target = files::StandardOutputTarget();
    return true;
  }
  return files::ResolveTarget(request.outputPath, target, error);
}

// Progress goes to standard error because standard output may carry the WAV data itself. The clock
// is the steady one, in seconds, so a change of the system time does not disturb it.
std::unique_ptr<TerminalProgress> ProgressOnTerminal() {
  return std::make_unique<TerminalProgress>(stderr, isatty(STDERR_FILENO) == 1, [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  });
}

int Render(const RenderRequest& request) {
  std::string error;
  const std::string program = nadavex::ProgramPath(&error);
  const std::string folder = nadavex::ProgramFolder(&error);
  if (program.empty() || folder.empty()) return Fail(error);
  const bool tambura = request.mode == RenderMode::kTambura;
  // Only the plan for the requested mode is filled in and the other stays default-made, so each
  // later use has to choose by `tambura`.
  const TamburaPlan dronePlan = tambura ? PlanTambura(request) : TamburaPlan{};
  const NotePlan notePlan = tambura ? NotePlan{} : PlanNote(request);
  const std::string library = InFolder(folder, "libgamasynth.so");
  const std::string table = InFolder(folder, tambura ? dronePlan.tableFile : notePlan.tableFile);
  const std::string drone = InFolder(folder, tambura ? dronePlan.droneFile : notePlan.droneFile);

  files::FileTarget target;
  if (!ResolveOutput(request, &target, &error)) return Fail(error);
  files::OwnFiles own{folder, {program, library, table, drone}, "the renderer"};
  // A note reads the silence in place of a missing drone recording.
  if (!tambura) own.readFiles.push_back(InFolder(folder, nadavex::kSilenceFile));
  // Must come before the writer opens the target, or a render could overwrite the very library or
  // tables it is about to read.
  if (std::string refusal = files::OwnFileRefusal(target, own); !refusal.empty()) {
    return Fail(refusal, kExitBadArguments);
  }
  // The library first, as the first file a render needs; then the data
  // files, checked and loaded before the output is opened.
  nadavex::DlSynthLibrary synth(folder);
  if (std::string reason = synth.Bind(); !reason.empty()) return Fail(reason);
  // Declared after the library object, so the session is destroyed before it.
  RenderSession session(synth, folder);
  if (std::string fault = tambura ? session.Load(dronePlan) : session.Load(notePlan);
      !fault.empty()) {
    return Fail(fault);
  }

  WavWriter writer(kRate);
  // The length is known from the plan before a sample exists, and the writer is given it on
  // opening.
  const int64_t planned = tambura ? PlannedSamples(dronePlan) : PlannedSamples(notePlan);
  if (!writer.Open(target, static_cast<uint64_t>(planned), &error)) return Fail(error);
  WavSink sink(writer);
  const std::unique_ptr<TerminalProgress> progress = ProgressOnTerminal();
  // A tambura render reports its progress; a note render is not given the progress object.
  const RenderOutcome outcome = tambura ? session.RenderTambura(dronePlan, sink, progress.get())
                                        : session.RenderNote(notePlan, sink);
  // Ended before the outcome is looked at, so that an error message is printed after the progress
  // display is done.
  progress->Finish();
  if (!outcome.ok) return Fail(outcome.error);
  // Reached only after a good render. Finishing can fail as well, and then the run counts as
  // failed although all samples were accepted.
  if (!writer.Finish(&error)) return Fail(error);
  // A cut note is a notice, not a failure: the file is finished and the status stays 0. The time
  // shown is the samples really written divided by the rate.
  if (outcome.noteCut) {
    std::fprintf(stderr,
                 "nadavex-render: the note was cut at %.2f s, the end of the program's play "
                 "buffer, as the program plays it\n",
                 static_cast<double>(writer.SamplesWritten()) / kRate);
  }
  return 0;
}

// A phrase or an exercise: the raga, swaras and tala are checked before any
// file is touched; a refusal is a bad argument.
int RenderTrack(const RenderRequest& request) {
  // Planning needs only the request and this catalog, so a bad raga or tala is refused before the
  // program's folder is even looked up.
  const nadavex::music::RagaCatalog catalog;
  const nadavex::music::Outcome<TrackPlan> planned = request.mode == RenderMode::kPhrase
                                                         ? PlanPhrase(request, catalog)
                                                         : PlanExercise(request, catalog);
  if (!planned.Ok()) return Fail(planned.Error(), kExitBadArguments);
  // Refers into `planned`, which must stay alive until the render is over.
  const TrackPlan& plan = planned.Value();
  std::string error;
  const std::string program = nadavex::ProgramPath(&error);
  const std::string folder = nadavex::ProgramFolder(&error);
  if (program.empty() || folder.empty()) return Fail(error);
  const std::string library = InFolder(folder, "libgamasynth.so");
  files::FileTarget target;
  if (!ResolveOutput(request, &target, &error)) return Fail(error);
  // Unlike a note or tambura render there is no drone recording in this list; the silence file
  // takes its place.
  const files::OwnFiles own{
      folder,
      {program, library, InFolder(folder, plan.tableFile), InFolder(folder, nadavex::kSilenceFile)},
      "the renderer"};
  if (std::string refusal = files::OwnFileRefusal(target, own); !refusal.empty()) {
    return Fail(refusal, kExitBadArguments);
  }
  // From here the order is the same as in Render: bind the library, load the data, and only then
  // open the output, so a missing input is reported before the output is opened.
  nadavex::DlSynthLibrary synth(folder);
  if (std::string reason = synth.Bind(); !reason.empty()) return Fail(reason);
  RenderSession session(synth, folder);
  if (std::string fault = session.Load(plan); !fault.empty()) return Fail(fault);
  WavWriter writer(kRate);
  if (!writer.Open(target, static_cast<uint64_t>(PlannedSamples(plan)), &error)) {
    return Fail(error);
  }
  WavSink sink(writer);
  const std::unique_ptr<TerminalProgress> progress = ProgressOnTerminal();
  const RenderOutcome outcome = session.RenderTrack(plan, sink, progress.get());
  progress->Finish();
  if (!outcome.ok) return Fail(outcome.error);
  if (!writer.Finish(&error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  // Skips the program name, but argc may be 0, and then the range is empty instead of starting
  // past its end. With argc 3 the list holds two arguments.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommand command = ParseRenderArguments(args);
  switch (command.action) {
    case CommandAction::kShowHelp:
      // The answer's own result becomes the exit status, as for the other texts printed below.
      return nadavex::WriteTerminalAnswer("nadavex-render", UsageText(), std::cout, std::cerr);
    case CommandAction::kShowVersion:
      return nadavex::WriteTerminalAnswer("nadavex-render",
                                          std::string("nadavex-render ") + NADAVEX_VERSION + "\n",
                                          std::cout, std::cerr);
    case CommandAction::kBadArguments:
      return Fail(command.error, kExitBadArguments);
    case CommandAction::kListRagas:
      return nadavex::WriteTerminalAnswer(
          "nadavex-render", RagaListText(nadavex::music::RagaCatalog()), std::cout, std::cerr);
    case CommandAction::kListExercises:
      return nadavex::WriteTerminalAnswer("nadavex-render", ExerciseListText(), std::cout,
                                          std::cerr);
    // The one action that leaves the switch; the others have returned by now, so the request is
    // read only for a render.
    case CommandAction::kRender:
      break;
  }
  const RenderMode mode = command.request.mode;
  // These two modes play a planned track. The rest go to Render, which treats whatever is not a
  // tambura as a single note.
  if (mode == RenderMode::kPhrase || mode == RenderMode::kExercise) {
    return RenderTrack(command.request);
  }
  return Render(command.request);
}
