#include "render/play_plan.h"

#include "music/cents.h"
#include "music/sruthis.h"
#include "tuning/control_plays.h"

namespace nadavex::render {
namespace {

// The window's options as the request sets them; the target note is the
// program's first (pa) unless the note names another.
TuningChoice ChoiceOf(const RenderRequest& request) {
  TuningChoice choice;
  choice.sruthi = request.sruthi;
  choice.instrument = request.instrument;
  choice.droneVolume = request.drone;
  return choice;
}

// The button that plays a named note, with the target option it needs.
PlayControl ControlFor(NamedNote note, TuningChoice& choice) {
  switch (note) {
    case NamedNote::kSa:
      return PlayControl::cmdSa;
    case NamedNote::kUpperSa:
      return PlayControl::cmdThaara;
    case NamedNote::kGa:
      choice.target = TargetNoteOption::kGa;
      break;
    case NamedNote::kMa:
      choice.target = TargetNoteOption::kMa;
      break;
    case NamedNote::kPa:
      choice.target = TargetNoteOption::kPa;
      break;
  }
  return PlayControl::cmdCorrect;
}

}  // namespace

NotePlan PlanNote(const RenderRequest& request) {
  TuningChoice choice = ChoiceOf(request);
  const PlayControl control = ControlFor(request.note.name, choice);
  const ControlPlay play = PlayOfControl(choice, control);

  NotePlan plan;
  plan.freq = request.note.named ? play.freq : request.note.hz;
  plan.instrument = play.instrument;
  plan.droneWeight = play.droneVol;
  plan.tableFile = play.tableFile;
  plan.droneFile = play.droneFile;
  plan.script = MakeNoteScript(plan.freq, request.durationCs, plan.instrument);
  return plan;
}

TamburaPlan PlanTambura(const RenderRequest& request) {
  const ControlPlay play = PlayOfControl(ChoiceOf(request), PlayControl::cmdTambura);
  TamburaPlan plan{play.instrument,     play.tableFile, play.droneFile,
                   request.tamburaCs,   false,          0.0,
                   request.tamburaSetup};
  // The sruthi's Sa is the pitch its drone recording was made at.
  double sa = request.tamburaSaHz;
  for (const music::Sruthi& sruthi : music::kSruthis) {
    if (sa == 0.0 && plan.droneFile == sruthi.droneFile) sa = sruthi.saHz;
  }
  plan.saHz = sa * music::RatioOfCents(request.tamburaCents);
  // The recording is the default setup's; any other setup is a living drone.
  const sounds::TamburaSetup recorded;
  const bool otherSetup = plan.setup.tuning != recorded.tuning ||
                          plan.setup.cycleSeconds != recorded.cycleSeconds ||
                          plan.setup.jawari != recorded.jawari;
  plan.living = request.tamburaSaHz != 0.0 || request.tamburaCents != 0.0 ||
                request.tamburaCs > kRecordedTamburaCs || otherSetup;
  return plan;
}

}  // namespace nadavex::render
