#include "tuning/control_plays.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "tuning/tuning_model.h"
#include "tuning_fakes.h"

namespace nadavex {
namespace {

using testing::FakeNotePlayer;
using testing::FakeTuningLabels;

// Each control and the tuning handler its button runs; the tambura button
// plays through the play driver directly, with the tuning state's settings.
struct Button {
  PlayControl control;
  const char* name;
  void (TuningModel::*press)();
};

constexpr Button kButtons[] = {
    {PlayControl::cmdSa, "cmdSa", &TuningModel::PlaySa},
    {PlayControl::cmdNote, "cmdNote", &TuningModel::PlayTunedNote},
    {PlayControl::cmdCorrect, "cmdCorrect", &TuningModel::PlayCorrectNote},
    {PlayControl::cmdThaara, "cmdThaara", &TuningModel::PlayThaaraSa},
    {PlayControl::cmdUL, "cmdUL", &TuningModel::StepUpLarge},
    {PlayControl::cmdUM, "cmdUM", &TuningModel::StepUpMedium},
    {PlayControl::cmdUS, "cmdUS", &TuningModel::StepUpSmall},
    {PlayControl::cmdDL, "cmdDL", &TuningModel::StepDownLarge},
    {PlayControl::cmdDM, "cmdDM", &TuningModel::StepDownMedium},
    {PlayControl::cmdDS, "cmdDS", &TuningModel::StepDownSmall},
    {PlayControl::cmdTambura, "cmdTambura", nullptr},
};

// What the window hands the play driver when `button` is pressed after the
// user made `choice`, choosing the instrument before the sruthi or after.
ControlPlay PressInWindow(const TuningChoice& choice, const Button& button, bool instrumentFirst) {
  FakeNotePlayer player;
  FakeTuningLabels labels;
  TuningModel model(player, labels);
  if (instrumentFirst) model.ChooseInstrument(choice.instrument);
  model.ChooseSruthi(choice.sruthi);
  if (!instrumentFirst) model.ChooseInstrument(choice.instrument);
  model.ChooseTargetNote(choice.target);
  model.ChooseDroneVolume(choice.droneVolume);

  ControlPlay play;
  if (button.press != nullptr) {
    (model.*button.press)();
    EXPECT_EQ(player.requests.size(), 1u);
    if (player.requests.empty()) return play;
    play.freq = player.requests[0].freq;
    play.dur = player.requests[0].dur;
  } else {
    play.dur = kTamburaCs;
  }
  const TuningState& state = model.State();
  play.instrument = state.Instrument;
  play.droneVol = state.DroneVol;
  play.droneFile = state.DroneFile;
  play.tableFile = state.TableFile;
  return play;
}

// Every control, over every combination of the options (and a sruthi index
// no option has), plays what PlayOfControl says, in either order of choice.
TEST(ControlPlays, AgreeWithTheWindowsButtonsForEveryControlAndChoice) {
  const InstrumentOption instruments[] = {InstrumentOption::kVeena, InstrumentOption::kFlute};
  const TargetNoteOption targets[] = {TargetNoteOption::kGa, TargetNoteOption::kMa,
                                      TargetNoteOption::kPa, TargetNoteOption::kUpperSa};
  const DroneVolumeOption volumes[] = {DroneVolumeOption::kOff, DroneVolumeOption::kMedium,
                                       DroneVolumeOption::kHigh};
  for (int sruthi : {-1, 0, 1, 2, 3, 4, 5}) {
    for (InstrumentOption instrument : instruments) {
      for (TargetNoteOption target : targets) {
        for (DroneVolumeOption volume : volumes) {
          const TuningChoice choice{sruthi, instrument, target, volume};
          for (const Button& button : kButtons) {
            SCOPED_TRACE(::testing::Message()
                         << button.name << ", sruthi " << sruthi << ", instrument "
                         << static_cast<int>(instrument) << ", target " << static_cast<int>(target)
                         << ", volume " << static_cast<int>(volume));
            const ControlPlay expected = PlayOfControl(choice, button.control);
            for (bool instrumentFirst : {false, true}) {
              const ControlPlay pressed = PressInWindow(choice, button, instrumentFirst);
              ASSERT_EQ(pressed.freq, expected.freq) << "instrument first: " << instrumentFirst;
              ASSERT_EQ(pressed, expected) << "instrument first: " << instrumentFirst;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace nadavex
