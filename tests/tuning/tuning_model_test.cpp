/*
 * Presses the buttons and options of a TuningModel and checks the exact floats, label texts and
 * play requests that come out. A press changes the model's TuningState, writes texts through
 * FakeTuningLabels and, for steps and play buttons, asks FakeNotePlayer for a note. Both fakes
 * keep adding to their records, so tests clear them between the set-up and the action they check.
 * The player's `during` hook runs a second handler inside a note, which shows what a handler does
 * before and after PlayNote. The last test writes notes and observer calls into one log to check
 * their order.
 */
#include "tuning/tuning_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "tuning/tuning_state.h"
#include "tuning_fakes.h"

namespace nadavex {
namespace {

using testing::FakeNotePlayer;
using testing::FakeTuningLabels;
using testing::PlayRequest;

// The start target, Sa 164.8 times 3/2, as the exact float the model holds. Tests compare with
// EXPECT_EQ and no tolerance, so the digits matter to the last bit.
constexpr float kPa = 247.20001220703125f;
// Compared character for character, spelling and leading line break included. ShowResult puts it
// after the percent line when the tuned note is close enough to the target.
const std::string kJndSentence = "\r\nError is less than Just Noticable Difference at this range";

// Builds a fresh model in the start state for each test: E sruthi with Sa 164.8, veena, target pa.
class TuningModelTest : public ::testing::Test {
 protected:
  // A label that was never written reads as "", because operator[] adds an empty entry. Use
  // WasWritten to tell an untouched label from a cleared one.
  std::string Label(TuningLabel label) { return labels.current[label]; }
  // Runs the result handler first, so a call adds a write to lblShow and replaces the text that
  // stood there.
  std::string Result() {
    model.ShowResult();
    return Label(TuningLabel::lblShow);
  }

  // Both fakes are declared before the model because members are built in this order and the
  // model's initializer takes them.
  FakeNotePlayer player;
  FakeTuningLabels labels;
  TuningModel model{player, labels};
};

TEST(StartTuningState, HoldsTheSruthiListsAndFilesAsWritten) {
  // Texts the program shows, reads as numbers or opens as files: exactly
  // these.
  const TuningState s = StartTuningState();
  const std::array<std::string, 5> droneFiles = {"sr1e2.wav", "sr2e.wav", "sr3e.wav", "sr4e.wav",
                                                 "sr5.wav"};
  const std::array<std::string, 5> names = {"C 1Kat", "D 2Kat", "E 3Kat", "F 4Kat", "G 5Kat"};
  // Two more entries than the names and drone files: 220 and 233.1 have no sruthi that can be
  // chosen.
  const std::array<std::string, 7> freqs = {"130.8", "146.8", "164.8", "174.6",
                                            "196",   "220",   "233.1"};
  EXPECT_EQ(s.DroneFiles, droneFiles);
  EXPECT_EQ(s.SruthiNames, names);
  EXPECT_EQ(s.SruthiFreqs, freqs);
  EXPECT_EQ(s.TableFile, "vnm16a.tbn");
  EXPECT_EQ(s.DroneFile, "sr3e.wav");
}

TEST(StartTuningState, TheTargetIsTheRoundedProductNotTheFloatNearest247Point2) {
  // 164.8f * 3 / 2 lies halfway between two floats and rounds to the even
  // one; the nearer-looking 247.2f would give other result texts.
  EXPECT_EQ(StartTuningState().TargetFreq, kPa);
  // Between 128 and 256 floats lie 1/65536 apart. 164.8f is 10800333 of these units, and times 3/2
  // that is 16200499.5, a tie that goes to the even 16200500. 247.2f is 16200499, one unit lower.
  EXPECT_NE(StartTuningState().TargetFreq, 247.2f);
}

// The two states are compared whole, so a field that some choice fails to bring back shows up
// here.
TEST_F(TuningModelTest, TheStartStateIsWhatTheOptionsShownAtStartGive) {
  // Away from every start choice, then back by the options selected at
  // start: sruthi E, veena, pa, drone off. A step leaves the step buttons'
  // duration, the one the program starts with.
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.ChooseSruthi(0);
  model.ChooseTargetNote(TargetNoteOption::kMa);
  model.ChooseDroneVolume(DroneVolumeOption::kHigh);
  // Sets NoteDur to 150, so that the step after it has a duration to bring back to 70.
  model.PlaySa();
  model.StepUpLarge();
  // Sruthi E is chosen while the flute is still on, so Sa is 659.2 here and the change to veena
  // must take it back down to 164.8.
  model.ChooseSruthi(2);
  model.ChooseInstrument(InstrumentOption::kVeena);
  model.ChooseTargetNote(TargetNoteOption::kPa);
  model.ChooseDroneVolume(DroneVolumeOption::kOff);
  EXPECT_EQ(model.State(), StartTuningState());
}

// Building the model must have no visible effect: no note sounds and no label is written until a
// handler runs.
TEST_F(TuningModelTest, StartsInTheStartStateWithoutPlayingOrWriting) {
  EXPECT_EQ(model.State(), StartTuningState());
  EXPECT_TRUE(player.requests.empty());
  EXPECT_TRUE(labels.writes.empty());
}

TEST_F(TuningModelTest, LargeMediumAndSmallStepsDownOntoTheTarget) {
  struct Step {
    std::function<void()> press;
    float tuned;
    const char* noteText;
  };
  // Large steps are 48 Hz, medium 9 and small 1, starting from Sa 164.8. The snap at 250.2 is what
  // makes the target reachable: without it the small steps would go 249.8, 248.8, 247.8, 246.8 and
  // pass 247.2 by.
  const std::vector<Step> steps = {
      {[&] { model.StepUpLarge(); }, 212.8000030517578f, " 212.8"},
      // Above 256 Hz floats are twice as coarse: 212.8 + 48 rounds down.
      {[&] { model.StepUpLarge(); }, 260.79998779296875f, " 260.8"},
      {[&] { model.StepDownMedium(); }, 251.79998779296875f, " 251.8"},
      // 250.8 is 3.6 above the target: snaps onto the target's fraction.
      {[&] { model.StepDownSmall(); }, 250.20001220703125f, " 250.2"},
      {[&] { model.StepDownSmall(); }, 249.20001220703125f, " 249.2"},
      {[&] { model.StepDownSmall(); }, 248.20001220703125f, " 248.2"},
      {[&] { model.StepDownSmall(); }, kPa, " 247.2"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i].press();
    EXPECT_EQ(model.State().TunedFreq, steps[i].tuned);
    EXPECT_EQ(Label(TuningLabel::lblNoteFr), steps[i].noteText);
    // Each step asks for exactly one note. The ASSERT also keeps back() from being called on an
    // empty list.
    ASSERT_EQ(player.requests.size(), i + 1);
    EXPECT_EQ(player.requests.back(), (PlayRequest{steps[i].tuned, 70}));
    EXPECT_EQ(model.State().NoteDur, 70);
  }
  // The tuned note now equals the target to the bit, so the cents print as a plain 0 and the
  // sentence about small errors follows.
  EXPECT_EQ(Result(),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  247.2\n\r"
            "Correct freq  247.2\n\r"
            "Error  0 cents or 00.00%\n\r" +
                kJndSentence);
}

TEST_F(TuningModelTest, MaExampleSnapsBelowTheWholeHertz) {
  model.ChooseTargetNote(TargetNoteOption::kMa);
  // The label shows one decimal, while the result text below prints the same target as 219.7333.
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "219.7");
  EXPECT_EQ(Label(TuningLabel::lblCNoteName), "ma");
  model.StepUpLarge();
  EXPECT_EQ(model.State().TunedFreq, 212.8000030517578f);
  model.StepUpSmall();  // 213.8, d = 5.9333: snaps down to 213.7333
  EXPECT_EQ(model.State().TunedFreq, 213.73333740234375f);
  EXPECT_EQ(Label(TuningLabel::lblNoteFr), " 213.7333");
  EXPECT_EQ(player.requests.back(), (PlayRequest{213.73333740234375f, 70}));
  // The note is 6 Hz below 219.7333, and 6 / 219.7333 gives the 2.73%: the percentage is taken of
  // the target, not of the tuned note.
  EXPECT_EQ(Result(),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  213.7333\n\r"
            "Correct freq  219.7333\n\r"
            "Error  47.93018 cents or 02.73%\n\r");
}

TEST_F(TuningModelTest, JndSentenceAppearsBelowFourHzWhenSteppingUp) {
  model.StepUpLarge();
  // Three steps of 9 Hz take 212.8 to 239.8, near enough to the target for the next small step to
  // snap.
  for (int i = 0; i < 3; ++i) model.StepUpMedium();
  EXPECT_EQ(model.State().TunedFreq, 239.8000030517578f);
  model.StepUpSmall();  // 240.8 snaps to 240.2
  model.StepUpSmall();  // 241.2, exactly 6 below: no snap
  model.StepUpSmall();
  model.StepUpSmall();
  EXPECT_EQ(model.State().TunedFreq, 243.20001220703125f);
  // 243.2 is exactly 4 Hz below the target, and the sentence is absent: the limit itself does not
  // count as close.
  EXPECT_EQ(Result(),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  243.2\n\r"
            "Correct freq  247.2\n\r"
            "Error  28.24262 cents or 01.62%\n\r");
  model.StepUpSmall();
  EXPECT_EQ(model.State().TunedFreq, 244.20001220703125f);
  // One more step leaves 3 Hz, so the text now ends with the sentence. Only that ending is
  // compared here.
  const std::string text = Result();
  EXPECT_EQ(text.substr(text.size() - kJndSentence.size()), kJndSentence);
}

// One small step: the target and tuned note before it, its direction (+1 up, anything not above
// zero down) and the tuned note expected after it.
struct SnapCase {
  const char* what;
  float target;
  float tunedBefore;
  int direction;
  float tunedAfter;
};

// GoogleTest finds this through the parameter's own namespace, so it has to stay beside SnapCase.
// Without it a failing case would print as raw bytes.
void PrintTo(const SnapCase& c, std::ostream* os) {
  *os << c.what;
}

class SmallStepSnap : public TuningModelTest, public ::testing::WithParamInterface<SnapCase> {};

// A snap keeps the whole hertz of the stepped note and takes the target's fraction: 240.1 + 1 =
// 241.1 moves up to 241.2, and 240.9 + 1 = 241.9 moves down to 241.2.
TEST_P(SmallStepSnap, SnapsOnlyWhenApproachingWithinTenHzOffAWholeHertz) {
  const SnapCase& c = GetParam();
  // Written straight into the state, since the choices could not give these values and would reset
  // the tuned note to Sa.
  model.MutableState().TargetFreq = c.target;
  model.MutableState().TunedFreq = c.tunedBefore;
  if (c.direction > 0) {
    model.StepUpSmall();
  } else {
    model.StepDownSmall();
  }
  EXPECT_EQ(model.State().TunedFreq, c.tunedAfter) << c.what;
  EXPECT_EQ(player.requests, (std::vector<PlayRequest>{{c.tunedAfter, 70}}));
  EXPECT_EQ(model.State().TargetFreq, c.target);
}

// The "just over 10" case turns on one float unit: 236.2f + 1 is 237.1999969, a hair more than 10
// Hz below kPa, so it stays unsnapped instead of becoming 237.2000122. In "past the target" the
// step itself crosses from 246.5 to 247.5, and the distance is judged after the step, so nothing
// snaps.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallStepSnap,
    ::testing::Values(SnapCase{"up, snap moves up", kPa, 240.1f, +1, 241.20001220703125f},
                      SnapCase{"up, snap moves down", kPa, 240.9f, +1, 241.20001220703125f},
                      SnapCase{"up, d exactly 6", kPa, 240.20001220703125f, +1,
                               241.20001220703125f},
                      SnapCase{"up, d 9.7", kPa, 236.5f, +1, 237.20001220703125f},
                      SnapCase{"up, d 10.7", kPa, 235.5f, +1, 236.5f},
                      SnapCase{"up, d just over 10", kPa, 236.2f, +1, 237.1999969482422f},
                      SnapCase{"up, past the target", kPa, 246.5f, +1, 247.5f},
                      SnapCase{"up while above", kPa, 250.5f, +1, 251.5f},
                      SnapCase{"down while below", kPa, 240.5f, -1, 239.5f},
                      SnapCase{"down, d 3.6", kPa, 251.79998779296875f, -1, 250.20001220703125f},
                      SnapCase{"down, d 9.5", kPa, 257.7f, -1, 256.20001220703125f},
                      SnapCase{"down onto the target", kPa, 248.20001220703125f, -1, kPa},
                      SnapCase{"whole-hertz target", 294.0f, 285.5f, +1, 286.0f}),
    ::nadavex::testing::PrintedCaseName());

// What one sruthi gives on each instrument. The flute's Sa is four times the veena's, and the
// targets are for pa, 3/2 of Sa.
struct SruthiCase {
  int index;
  const char* droneFile;
  float veenaSa;
  // Sa texts start with a space and drop a zero decimal (" 196 hz"), while target texts keep it
  // ("294.0").
  const char* veenaLabel;
  const char* veenaTarget;
  float fluteSa;
  const char* fluteLabel;
  const char* fluteTarget;
};

void PrintTo(const SruthiCase& c, std::ostream* os) {
  *os << "sruthi " << c.index;
}

class ChooseSruthi : public TuningModelTest, public ::testing::WithParamInterface<SruthiCase> {};

TEST_P(ChooseSruthi, SetsSaDroneAndTargetForEitherInstrument) {
  const SruthiCase& c = GetParam();
  // Moves the tuned note off Sa first, so that the reset to the new Sa can be seen.
  model.StepUpLarge();
  model.ChooseSruthi(c.index);
  EXPECT_EQ(model.State().DroneFile, c.droneFile);
  EXPECT_EQ(model.State().SaFreq, c.veenaSa);
  EXPECT_EQ(model.State().TunedFreq, c.veenaSa);
  EXPECT_EQ(model.State().TargetFreq, TargetOf(c.veenaSa, 3, 2));
  EXPECT_EQ(Label(TuningLabel::lblSruthi), c.veenaLabel);
  EXPECT_EQ(Label(TuningLabel::lblcFreq), c.veenaTarget);

  model.ChooseInstrument(InstrumentOption::kFlute);
  // Passes through sruthi E and a step, so that the choice under test has both a sruthi and a
  // tuned note to replace, and case 2 covers choosing the current sruthi again.
  model.ChooseSruthi(2);
  model.StepDownSmall();
  model.ChooseSruthi(c.index);
  EXPECT_EQ(model.State().SaFreq, c.fluteSa);
  EXPECT_EQ(model.State().TunedFreq, c.fluteSa);
  EXPECT_EQ(Label(TuningLabel::lblSruthi), c.fluteLabel);
  EXPECT_EQ(Label(TuningLabel::lblcFreq), c.fluteTarget);
  // Choosing a sruthi leaves the instrument's table file as the flute set it.
  EXPECT_EQ(model.State().TableFile, "flm16b.tbn");
}

INSTANTIATE_TEST_SUITE_P(
    AllFive, ChooseSruthi,
    ::testing::Values(
        SruthiCase{0, "sr1e2.wav", 130.8f, " 130.8 hz", "196.2", 523.2f, " 523.2 hz", "784.8"},
        SruthiCase{1, "sr2e.wav", 146.8f, " 146.8 hz", "220.2", 587.2f, " 587.2 hz", "880.8"},
        SruthiCase{2, "sr3e.wav", 164.8f, " 164.8 hz", "247.2", 659.2f, " 659.2 hz", "988.8"},
        SruthiCase{3, "sr4e.wav", 174.6f, " 174.6 hz", "261.9", 698.4f, " 698.4 hz", "1047.6"},
        SruthiCase{4, "sr5.wav", 196.0f, " 196 hz", "294.0", 784.0f, " 784 hz", "1176.0"}),
    ::nadavex::testing::PrintedCaseName());

TEST_F(TuningModelTest, SruthiIndexOutsideTheOptionsChangesNothing) {
  // The options are 0 to 4. Indexes 5 and 6 would still find a text in SruthiFreqs, which has
  // seven, so the limit has to come from the number of sruthis and not from that list.
  for (int index : {-1, 5, 6, 1000}) model.ChooseSruthi(index);
  EXPECT_EQ(model.State(), StartTuningState());
  EXPECT_TRUE(labels.writes.empty());
}

TEST_F(TuningModelTest, SruthiCTargetsUpperSaAndGa) {
  model.ChooseSruthi(0);
  model.ChooseTargetNote(TargetNoteOption::kUpperSa);
  // With Sa at 130.8, upper Sa is 2/1 and gives 261.6, and ga is 5/4 and gives 163.5.
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "261.6");
  EXPECT_EQ(Label(TuningLabel::lblCNoteName), "Sa");
  EXPECT_EQ(model.State().RatioNum, 2);
  EXPECT_EQ(model.State().RatioDen, 1);
  model.ChooseTargetNote(TargetNoteOption::kGa);
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "163.5");
  EXPECT_EQ(Label(TuningLabel::lblCNoteName), "ga");
  EXPECT_EQ(model.State().RatioNum, 5);
  EXPECT_EQ(model.State().RatioDen, 4);
  model.ChooseTargetNote(TargetNoteOption::kPa);
  EXPECT_EQ(Label(TuningLabel::lblCNoteName), "pa");
  EXPECT_EQ(model.State().TargetFreq, TargetOf(130.8f, 3, 2));
}

TEST_F(TuningModelTest, TargetChoiceResetsTunedAndLeavesSaAndItsLabel) {
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.StepUpMedium();
  // The change to flute wrote lblSruthi, so the record must be emptied before checking that a
  // target choice leaves that label alone.
  labels.writes.clear();
  model.ChooseTargetNote(TargetNoteOption::kMa);
  EXPECT_EQ(model.State().SaFreq, 659.2f);
  EXPECT_EQ(model.State().Instrument, 4);
  EXPECT_EQ(model.State().TunedFreq, 659.2f);
  EXPECT_FALSE(labels.WasWritten(TuningLabel::lblSruthi));
}

TEST_F(TuningModelTest, FluteAndVeenaSwitchTwoOctavesWithoutDrift) {
  model.ChooseInstrument(InstrumentOption::kFlute);
  EXPECT_EQ(model.State().SaFreq, 659.2f);
  EXPECT_EQ(model.State().Instrument, 4);
  EXPECT_EQ(model.State().TargetFreq, 988.800048828125f);
  EXPECT_EQ(model.State().TableFile, "flm16b.tbn");
  EXPECT_EQ(Label(TuningLabel::lblSruthi), " 659.2 hz");
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "988.8");

  model.ChooseInstrument(InstrumentOption::kVeena);
  EXPECT_EQ(model.State(), StartTuningState());
  EXPECT_EQ(Label(TuningLabel::lblSruthi), " 164.8 hz");
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "247.2");

  // The two instruments are a factor of 4 apart. Scaling a float by a power of two changes only
  // its exponent, so a hundred round trips must end on the same bits.
  for (int i = 0; i < 100; ++i) {
    model.ChooseInstrument(InstrumentOption::kFlute);
    model.ChooseInstrument(InstrumentOption::kVeena);
  }
  EXPECT_EQ(model.State(), StartTuningState());
  EXPECT_TRUE(player.requests.empty());
}

TEST_F(TuningModelTest, ChoosingTheCurrentInstrumentOnlyResetsTunedAndLabels) {
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.StepUpLarge();
  labels.writes.clear();
  // Scaling must happen only on a real change. A second fourfold step would take Sa from 659.2 to
  // 2636.8, and a repeated veena choice below would take 164.8 down to 41.2.
  model.ChooseInstrument(InstrumentOption::kFlute);
  EXPECT_EQ(model.State().SaFreq, 659.2f);
  EXPECT_EQ(model.State().TunedFreq, 659.2f);
  EXPECT_TRUE(labels.WasWritten(TuningLabel::lblSruthi));
  EXPECT_TRUE(labels.WasWritten(TuningLabel::lblcFreq));

  model.ChooseInstrument(InstrumentOption::kVeena);
  model.StepUpLarge();
  model.ChooseInstrument(InstrumentOption::kVeena);
  EXPECT_EQ(model.State().SaFreq, 164.8f);
  EXPECT_EQ(model.State().TunedFreq, 164.8f);
  EXPECT_EQ(model.State().TableFile, "vnm16a.tbn");
}

TEST_F(TuningModelTest, ChoicesResetTunedButLeaveTheResultText) {
  // The order matters: flute comes before veena so that both are real changes, and the drone
  // volume stands last because the check in the loop treats the last entry differently.
  const std::vector<std::function<void()>> choices = {
      [&] { model.ChooseSruthi(3); },
      [&] { model.ChooseInstrument(InstrumentOption::kFlute); },
      [&] { model.ChooseInstrument(InstrumentOption::kVeena); },
      [&] { model.ChooseTargetNote(TargetNoteOption::kGa); },
      [&] { model.ChooseDroneVolume(DroneVolumeOption::kHigh); },
  };
  for (std::size_t i = 0; i < choices.size(); ++i) {
    SCOPED_TRACE(i);
    model.StepUpLarge();
    model.ShowResult();
    labels.writes.clear();
    choices[i]();
    EXPECT_FALSE(labels.WasWritten(TuningLabel::lblShow));
    EXPECT_FALSE(labels.WasWritten(TuningLabel::lblNoteFr));
    // The drone volume is the one choice here that keeps the stepped note, so the reset is not
    // expected of it.
    if (i + 1 < choices.size()) {
      EXPECT_EQ(model.State().TunedFreq, model.State().SaFreq);
    }
  }
  EXPECT_EQ(player.requests.size(), choices.size());  // only the steps played
}

TEST_F(TuningModelTest, DroneVolumeChangesOnlyDroneVol) {
  struct Case {
    DroneVolumeOption option;
    int32_t vol;
  };
  // Off comes last because the start volume is already 0; after medium it is a real change.
  for (const Case& c : {Case{DroneVolumeOption::kHigh, 8}, Case{DroneVolumeOption::kMedium, 4},
                        Case{DroneVolumeOption::kOff, 0}}) {
    // Copied anew in each round, since the model carries the volume of the round before.
    TuningState expected = model.State();
    expected.DroneVol = c.vol;
    model.ChooseDroneVolume(c.option);
    EXPECT_EQ(model.State(), expected);
  }
  EXPECT_TRUE(labels.writes.empty());
  EXPECT_TRUE(player.requests.empty());
}

TEST_F(TuningModelTest, PlayButtonsPlayTheirNoteFor150) {
  model.StepUpMedium();  // tuned 173.8, NoteDur 70
  player.requests.clear();
  labels.writes.clear();
  const TuningState before = model.State();

  // Upper Sa is worked out for this note alone, 2 x 164.8 = 329.6, and the duration 150 goes only
  // into the request.
  model.PlayThaaraSa();
  EXPECT_EQ(player.requests.back(), (PlayRequest{329.6000061035156f, 150}));
  EXPECT_EQ(model.State(), before);  // neither SaFreq nor NoteDur changes

  struct Case {
    std::function<void()> press;
    float freq;
  };
  const std::vector<Case> cases = {
      {[&] { model.PlaySa(); }, 164.8f},
      {[&] { model.PlayTunedNote(); }, 173.8000030517578f},
      {[&] { model.PlayCorrectNote(); }, kPa},
  };
  for (const Case& c : cases) {
    // Put back to 70 each time, so that each button has to set 150 itself and cannot pass on what
    // the one before left.
    model.MutableState().NoteDur = 70;
    c.press();
    EXPECT_EQ(player.requests.back(), (PlayRequest{c.freq, 150}));
    EXPECT_EQ(model.State().NoteDur, 150);
  }
  TuningState expected = before;
  expected.NoteDur = 150;
  EXPECT_EQ(model.State(), expected);
  EXPECT_EQ(player.requests.size(), 4u);
  EXPECT_TRUE(labels.writes.empty());
}

TEST_F(TuningModelTest, EveryRequestCarriesTheStateItIsMadeIn) {
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.ChooseSruthi(4);
  model.ChooseDroneVolume(DroneVolumeOption::kMedium);
  const std::vector<std::function<void()>> presses = {
      [&] { model.PlaySa(); },          [&] { model.PlayTunedNote(); },
      [&] { model.PlayCorrectNote(); }, [&] { model.PlayThaaraSa(); },
      [&] { model.StepUpLarge(); },     [&] { model.StepDownSmall(); }};
  for (const auto& press : presses) {
    press();
    ASSERT_EQ(player.states.size(), player.requests.size());
    // The state handed over with the note equals the state after the handler returns, so the
    // changes must be made before PlayNote, and none may follow it.
    EXPECT_EQ(player.states.back(), model.State());
  }
  EXPECT_EQ(player.states.back().Instrument, kInstrumentFlute);
  EXPECT_EQ(player.states.back().DroneVol, 4);
  EXPECT_EQ(player.states.back().DroneFile, "sr5.wav");
  EXPECT_EQ(player.states.back().TableFile, kFluteTableFile);
}

TEST_F(TuningModelTest, CoarseStepClearsTheResultBeforeItsNote) {
  model.ShowResult();
  labels.writes.clear();
  // Runs inside the PlayNote call of the next step, when the old result must already be gone.
  player.during = [&] { EXPECT_EQ(Label(TuningLabel::lblShow), ""); };
  model.StepDownLarge();
  EXPECT_EQ(model.State().TunedFreq, 116.8000030517578f);
  ASSERT_FALSE(labels.writes.empty());
  EXPECT_EQ(labels.writes.front(), std::make_pair(TuningLabel::lblShow, std::string()));
  // A result written while the note sounds stays.
  player.during = [&] { model.ShowResult(); };
  // Takes 116.8 back up to 164.8, the value the nested result reads because the step is stored
  // before its note sounds.
  model.StepUpLarge();
  EXPECT_NE(Label(TuningLabel::lblShow), "");
  EXPECT_NE(Label(TuningLabel::lblShow).find("Tuned note  164.8"), std::string::npos);
}

// The reverse of the coarse steps: the old result stays readable while the note sounds and is
// emptied when PlayNote returns.
TEST_F(TuningModelTest, SmallStepClearsTheResultOnlyAfterItsNote) {
  model.ShowResult();
  const std::string startText = Label(TuningLabel::lblShow);
  std::string shownWhilePlaying;
  player.during = [&] { shownWhilePlaying = Label(TuningLabel::lblShow); };
  model.StepUpSmall();
  EXPECT_EQ(shownWhilePlaying, startText);
  EXPECT_EQ(Label(TuningLabel::lblShow), "");

  // Even a result written during the note is cleared when it returns.
  player.during = [&] { model.ShowResult(); };
  model.StepDownSmall();
  // The last two writes are the nested result and then the clearing, so the step must have written
  // its frequency label before the note.
  EXPECT_EQ(labels.writes[labels.writes.size() - 2].first, TuningLabel::lblShow);
  EXPECT_NE(labels.writes[labels.writes.size() - 2].second, "");
  EXPECT_EQ(labels.writes.back(), std::make_pair(TuningLabel::lblShow, std::string()));
}

TEST_F(TuningModelTest, NestedRequestsReadTheStateWhenTheyRun) {
  // cmdNote's note is still sounding when a step and a sruthi choice arrive.
  player.during = [&] {
    // Setting the hook from inside itself works because the fake moves the function out and
    // empties the member before calling it. This one therefore runs in the step's note, two levels
    // deep.
    player.during = [&] { model.ChooseSruthi(4); };
    model.StepUpLarge();
  };
  model.PlayTunedNote();
  ASSERT_EQ(player.requests.size(), 2u);
  // Requests are recorded on entry, so the outer note comes first although it returns last.
  EXPECT_EQ(player.requests[0], (PlayRequest{164.8f, 150}));
  EXPECT_EQ(player.requests[1], (PlayRequest{212.8000030517578f, 70}));
  // The outer handlers change nothing after their PlayNote returns.
  EXPECT_EQ(model.State().SaFreq, 196.0f);
  EXPECT_EQ(model.State().TunedFreq, 196.0f);
  EXPECT_EQ(model.State().NoteDur, 70);
  EXPECT_EQ(model.State().DroneFile, "sr5.wav");
}

TEST_F(TuningModelTest, DownStepsTakeTheTunedNoteToZeroAndBelow) {
  model.ChooseSruthi(4);  // 196 Hz
  // 196 - 4 x 48 leaves 4, and four small steps make 0. They move away from the 294 Hz target, so
  // no snap disturbs them.
  for (int i = 0; i < 4; ++i) model.StepDownLarge();
  model.StepDownSmall();
  model.StepDownSmall();
  model.StepDownSmall();
  model.StepDownSmall();
  EXPECT_EQ(model.State().TunedFreq, 0.0f);
  EXPECT_EQ(player.requests.back(), (PlayRequest{0.0f, 70}));
  EXPECT_EQ(Label(TuningLabel::lblNoteFr), " 0");
  // Cents need the logarithm of a ratio, which has no value at 0 Hz, so a phrase stands in their
  // place. The percentage still works: 294 / 294 is 100%.
  EXPECT_EQ(Result(),
            "FrequenciesSa   196\n\r"
            "Tuned note  0\n\r"
            "Correct freq  294\n\r"
            "Error  (no value in cents for a tuned note at or below 0 Hz) or 100.00%\n\r");
  // There is no lower stop: 0 - 9 gives -9, and it is played as asked. In the label the minus sign
  // takes the place of the leading space.
  model.StepDownMedium();
  EXPECT_EQ(model.State().TunedFreq, -9.0f);
  EXPECT_EQ(Label(TuningLabel::lblNoteFr), "-9");
  EXPECT_EQ(player.requests.back(), (PlayRequest{-9.0f, 70}));
}

TEST_F(TuningModelTest, LocaleSeparatorReachesTargetLabelAndPercent) {
  // A second model over the same fakes, so its writes land in the labels that Label() reads.
  TuningModel commaModel(player, labels, ",");
  commaModel.ChooseTargetNote(TargetNoteOption::kPa);
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "247,2");
  commaModel.ShowResult();
  // Only the percentage follows the separator. The frequencies and cents in the same text keep
  // their point.
  EXPECT_EQ(Label(TuningLabel::lblShow),
            "FrequenciesSa   164.8\n\r"
            "Tuned note  164.8\n\r"
            "Correct freq  247.2\n\r"
            "Error  701.9551 cents or 33,33%\n\r");
  // The new separator shows in the label once a choice writes it again.
  commaModel.SetDecimalSeparator(".");
  commaModel.ChooseSruthi(2);
  EXPECT_EQ(Label(TuningLabel::lblcFreq), "247.2");
}

}  // namespace
}  // namespace nadavex

namespace nadavex {
namespace {

// Records the observer calls and, with the notes, in what order they came.
class RecordingObserver : public TuningObserver {
 public:
  // Keeps a reference to the test's log, which must outlive it. Sharing that log with the player
  // puts calls and notes in one sequence.
  explicit RecordingObserver(std::vector<std::string>& log) : log_(log) {}
  void SettingsChosen() override { log_.push_back("settings"); }
  void Stepped() override { log_.push_back("step"); }
  void CorrectNotePlayed() override { log_.push_back("peek"); }
  void ResultShown() override { log_.push_back("result"); }

 private:
  std::vector<std::string>& log_;
};

class LoggingPlayer : public testing::FakeNotePlayer {
 public:
  explicit LoggingPlayer(std::vector<std::string>& log) : log_(log) {}
  void PlayNote(float freq, int16_t dur, const TuningState& state) override {
    // Logged before the base class runs `during`, so whatever a nested handler logs comes after
    // its note.
    log_.push_back("note");
    FakeNotePlayer::PlayNote(freq, dur, state);
  }

 private:
  std::vector<std::string>& log_;
};

TEST(TuningObserver, HearsEachActionBeforeItsNoteEvenWhenAnotherRunsInsideIt) {
  std::vector<std::string> log;
  LoggingPlayer player(log);
  testing::FakeTuningLabels labels;
  TuningModel model(player, labels);
  RecordingObserver observer(log);
  model.SetObserver(&observer);

  model.ChooseSruthi(1);
  model.ChooseInstrument(InstrumentOption::kFlute);
  model.ChooseTargetNote(TargetNoteOption::kMa);
  model.ChooseDroneVolume(DroneVolumeOption::kHigh);
  model.PlaySa();
  model.PlayCorrectNote();
  // The result button pressed while a small step's note sounds.
  player.during = [&] { model.ShowResult(); };
  model.StepDownSmall();
  model.StepUpLarge();

  // The drone volume leaves no entry and PlaySa leaves only its note. "result" follows the small
  // step's "note" because it was pressed inside it, and the other calls come ahead of their notes.
  EXPECT_EQ(log, (std::vector<std::string>{"settings", "settings", "settings", "note", "peek",
                                           "note", "step", "note", "result", "step", "note"}));
  model.SetObserver(nullptr);
  model.StepUpLarge();
  // Without an observer the step adds just its note, taking the log from 11 entries to 12.
  EXPECT_EQ(log.size(), 12u);
}

}  // namespace
}  // namespace nadavex
