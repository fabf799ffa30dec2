#include "play_plan.h"

#include <cmath>

#include "generate_sounds.h"
#include "note_player.h"
#include "tuning_labels.h"
#include "tuning_model.h"

namespace nadavex::render {
namespace {

// Keeps the frequency of the window's last play request instead of playing.
class CapturedNote : public NotePlayer {
 public:
  void PlayNote(float freq, int16_t /*dur*/) override { freq_ = freq; }
  float Freq() const { return freq_; }

 private:
  float freq_ = 0.0f;
};

class NoLabels : public TuningLabels {
 public:
  void SetLabelText(TuningLabel /*label*/, const std::string& /*text*/) override {}
};

InstrumentOption InstrumentOf(InstrumentChoice choice) {
  return choice == InstrumentChoice::kFlute ? InstrumentOption::optFlute
                                            : InstrumentOption::optVeena;
}

DroneVolumeOption DroneOptionOf(DroneVolume volume) {
  switch (volume) {
    case DroneVolume::kOff:
      return DroneVolumeOption::optSruthiOff;
    case DroneVolume::kMedium:
      return DroneVolumeOption::optsruthiHalf;
    case DroneVolume::kHigh:
      break;
  }
  return DroneVolumeOption::optSruthiOn;
}

// The window's state after the user picked the request's sruthi and
// instrument; the order of the two clicks does not change the result.
void ChooseSruthiAndInstrument(TuningModel& model, const RenderRequest& request) {
  model.ChooseSruthi(request.sruthi);
  model.ChooseInstrument(InstrumentOf(request.instrument));
}

float PlayedFreq(TuningModel& model, CapturedNote& player, NamedNote note) {
  switch (note) {
    case NamedNote::kSa:
      model.PlaySa();
      break;
    case NamedNote::kUpperSa:
      model.PlayThaaraSa();
      break;
    case NamedNote::kGa:
    case NamedNote::kMa:
    case NamedNote::kPa: {
      const TargetNoteOption target = note == NamedNote::kGa   ? TargetNoteOption::optGa
                                      : note == NamedNote::kMa ? TargetNoteOption::optMa
                                                               : TargetNoteOption::optPa;
      model.ChooseTargetNote(target);
      model.PlayCorrectNote();
      break;
    }
  }
  return player.Freq();
}

}  // namespace

NotePlan PlanNote(const RenderRequest& request) {
  CapturedNote player;
  NoLabels labels;
  TuningModel model(player, labels);
  ChooseSruthiAndInstrument(model, request);
  model.ChooseDroneVolume(DroneOptionOf(request.drone));

  NotePlan plan;
  plan.freq = request.note.named ? PlayedFreq(model, player, request.note.name) : request.note.hz;
  const TuningState& state = model.State();
  plan.instrument = state.Instrument;
  plan.droneWeight = state.DroneVol;
  plan.tableFile = state.TableFile;
  plan.droneFile = state.DroneFile;
  plan.script = MakeNoteScript(plan.freq, request.durationCs, state.Instrument);
  return plan;
}

TamburaPlan PlanTambura(const RenderRequest& request) {
  CapturedNote player;
  NoLabels labels;
  TuningModel model(player, labels);
  ChooseSruthiAndInstrument(model, request);
  const TuningState& state = model.State();
  TamburaPlan plan{state.Instrument, state.TableFile, state.DroneFile, request.tamburaCs};
  // The sruthi's Sa is the pitch its drone recording was made at.
  double sa = request.tamburaSaHz;
  for (const sounds::DroneFileSpec& file : sounds::kDroneFiles) {
    if (sa == 0.0 && plan.droneFile == file.name) sa = file.saHz;
  }
  plan.saHz = sa * std::pow(2.0, request.tamburaCents / 1200.0);
  plan.living = request.tamburaSaHz != 0.0 || request.tamburaCents != 0.0 ||
                request.tamburaCs > kRecordedTamburaCs;
  return plan;
}

}  // namespace nadavex::render
