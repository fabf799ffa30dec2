#include "play_plan.h"

#include <cmath>

#include "control_plays.h"
#include "generate_sounds.h"

namespace nadavex::render {
namespace {

InstrumentOption InstrumentOf(InstrumentChoice choice) {
  return choice == InstrumentChoice::kFlute ? InstrumentOption::kFlute : InstrumentOption::kVeena;
}

DroneVolumeOption DroneOptionOf(DroneVolume volume) {
  switch (volume) {
    case DroneVolume::kOff:
      return DroneVolumeOption::kOff;
    case DroneVolume::kMedium:
      return DroneVolumeOption::kMedium;
    case DroneVolume::kHigh:
      break;
  }
  return DroneVolumeOption::kHigh;
}

// The window's options as the request sets them; the target note is the
// program's first (pa) unless the note names another.
TuningChoice ChoiceOf(const RenderRequest& request) {
  TuningChoice choice;
  choice.sruthi = request.sruthi;
  choice.instrument = InstrumentOf(request.instrument);
  choice.droneVolume = DroneOptionOf(request.drone);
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
  for (const sounds::SruthiDrone& file : sounds::kDroneFiles) {
    if (sa == 0.0 && plan.droneFile == file.name) sa = file.saHz;
  }
  plan.saHz = sa * std::pow(2.0, request.tamburaCents / 1200.0);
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
