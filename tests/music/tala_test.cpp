// Talas: the beats, what the hand does on each, and the speeds.
#include <gtest/gtest.h>

#include <string>

#include "music/talas.h"

namespace nadavex::music {
namespace {

// The beats written as the hand shows them: C clap, a digit for a finger
// count, W wave, . a chapu beat; a space before each anga or group.
std::string Gestures(const Tala& tala) {
  std::string text;
  for (const TalaBeat& b : tala.beats) {
    if (b.partStart && !text.empty()) text += ' ';
    switch (b.action) {
      case BeatAction::kClap:
        text += 'C';
        break;
      case BeatAction::kFingerCount:
        text += std::to_string(b.finger);
        break;
      case BeatAction::kWave:
        text += 'W';
        break;
      case BeatAction::kGroupBeat:
        text += '.';
        break;
    }
  }
  return text;
}

TEST(Talas, BeatActionsOfEachTala) {
  struct Case {
    const char* id;
    const char* name;
    const char* gestures;
  } cases[] = {
      {"adi", "Adi", "C123 CW CW"},
      {"rupaka", "Rupaka", "CW C123"},
      {"misra-chapu", "Misra Chapu", "C.. C. C."},
      {"khanda-chapu", "Khanda Chapu", "C. C.."},
      {"dhruva-chatushra", "Chatushra jati Dhruva", "C123 CW C123 C123"},
      {"matya-chatushra", "Chatushra jati Matya", "C123 CW C123"},
      {"rupaka-chatushra", "Chatushra jati Rupaka", "CW C123"},
      {"jhampa-misra", "Misra jati Jhampa", "C123456 C CW"},
      {"triputa-tisra", "Tisra jati Triputa", "C12 CW CW"},
      {"ata-khanda", "Khanda jati Ata", "C1234 C1234 CW CW"},
      {"eka-chatushra", "Chatushra jati Eka", "C123"},
      {"eka-sankeerna", "Sankeerna jati Eka", "C12345678"},
  };
  for (const Case& c : cases) {
    const Outcome<Tala> tala = TalaById(c.id);
    ASSERT_TRUE(tala.Ok()) << c.id;
    EXPECT_EQ(tala.Value().name, c.name);
    EXPECT_EQ(Gestures(tala.Value()), c.gestures) << c.id;
  }
}

// The alankarams' talas in their usual jatis, with the beat counts every
// learner counts.
TEST(Talas, SuladiTalasInTheAlankaramJatis) {
  struct Case {
    Suladi tala;
    int beats;
  } cases[] = {{Suladi::kDhruva, 14}, {Suladi::kMatya, 10},  {Suladi::kRupaka, 6},
               {Suladi::kJhampa, 10}, {Suladi::kTriputa, 7}, {Suladi::kAta, 14},
               {Suladi::kEka, 4}};
  for (const Case& c : cases) {
    const Tala tala = SuladiTala(c.tala, AlankaramJati(c.tala));
    EXPECT_EQ(tala.BeatCount(), c.beats) << tala.name;
    int sum = 0;
    for (int p : tala.parts) sum += p;
    EXPECT_EQ(sum, c.beats) << tala.name;
  }
}

TEST(Talas, FingersAndSpeeds) {
  EXPECT_STREQ(FingerName(1), "little");
  EXPECT_STREQ(FingerName(5), "thumb");
  EXPECT_STREQ(FingerName(6), "little");
  EXPECT_EQ(SwarasPerBeat(1), 1);
  EXPECT_EQ(SwarasPerBeat(2), 2);
  EXPECT_EQ(SwarasPerBeat(3), 4);
  EXPECT_EQ(SwarasPerBeat(0), std::nullopt);
  EXPECT_EQ(SwarasPerBeat(4), std::nullopt);
  EXPECT_FALSE(TalaById("triputa-septa").Ok());
  EXPECT_FALSE(TalaById("").Ok());
}

}  // namespace
}  // namespace nadavex::music
