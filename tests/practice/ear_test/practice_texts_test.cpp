/*
 * Checks the wording and number formats of the ear test's learner-facing texts and its CSV export.
 * Small builders fill in round records and summaries by hand, so no clock, tuning model or played
 * round is involved. The short texts run as a table of named cases, while the CSV has its own test
 * because it must keep exact values.
 */
#include "practice/ear_test/practice_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace nadavex {
namespace {

// The text is already formatted when the case is built, so the test body only compares two
// strings.
struct TextCase {
  const char* name;
  std::string text;
  std::string expected;
};

class PracticeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PracticeTexts, ReadAsTheLearnerSeesThem) {
  EXPECT_EQ(GetParam().text, GetParam().expected);
}

RoundRecord Scored(double cents, bool hit) {
  RoundRecord r;
  r.cents = cents;
  r.hit = hit;
  return r;
}

RoundRecord GivenUp(double cents) {
  RoundRecord r = Scored(cents, false);
  r.gaveUp = true;
  return r;
}

// The time is per round, not a total: 48000 with five rounds reads "0:48 a round". Empty optionals
// drop the error clause.
SessionSummary Summary(int rounds, int hits, int givenUp, std::optional<double> median,
                       std::optional<double> best, std::int64_t ms) {
  return {rounds, hits, givenUp, median, best, ms};
}

// Cents round halves away from zero: 13.95 is stored slightly below the half and 7.25 is an exact
// tie, so plain "%.1f" would give 13.9 and 7.2. Durations truncate instead, 42999 ms giving 0:42.
INSTANTIATE_TEST_SUITE_P(
    Cases, PracticeTexts,
    ::testing::Values(
        TextCase{"Round", RoundText(3, 10), "Round 3 of 10"},
        TextCase{"Seconds", DurationText(42999), "0:42"},
        TextCase{"Minutes", DurationText(725000), "12:05"},
        TextCase{"Hours", DurationText(3723000), "1:02:03"},
        TextCase{"Sharp", SignedCentsText(13.95), "+14.0 cents"},
        TextCase{"Flat", SignedCentsText(-0.44), "-0.4 cents"},
        TextCase{"NoMinusZero", SignedCentsText(-0.04), "0.0 cents"},
        TextCase{"Hit", ScoreText(Scored(2.04, true)),
                 "Error +2.0 cents: a hit, within the just noticeable difference"},
        TextCase{"Miss", ScoreText(Scored(-35.26, false)),
                 "Error -35.3 cents: outside the just noticeable difference"},
        TextCase{"GivenUp", ScoreText(GivenUp(-80)), "Given up, -80.0 cents off"},
        TextCase{"Summary", SummaryText(Summary(5, 3, 1, 7.25, 1, 48000)),
                 "3 hits in 5 rounds (1 given up); median error 7.3 cents, best 1.0 cents; "
                 "0:48 a round"},
        TextCase{"OneRoundGivenUp", SummaryText(Summary(1, 1, 1, {}, {}, 9000)),
                 "1 hit in 1 round (1 given up); 0:09 a round"},
        TextCase{"NoRounds", SummaryText(Summary(0, 0, 0, {}, {}, 0)), "0 hits in 0 rounds"},
        TextCase{"UtcMinute", UtcMinuteText(1760000000000), "2025-10-09 08:53"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HistoryCsv, WritesAHeaderAndOneLinePerRoundWithExactNumbers) {
  RoundRecord r;
  r.finishedAtMs = 1760000000000;
  r.sessionId = 1759999990000;
  r.roundInSession = 2;
  r.target = "M2";
  r.targetSwara = "M2";
  r.targetNum = 45;
  r.targetDen = 32;
  r.raga = "Mechakalyani";
  r.instrument = 4;
  // Must print as 587.2, without the extra digits that widening a float to double exposes.
  r.saHz = 587.2f;
  r.targetHz = 825.75f;
  r.startHz = 760.1f;
  r.tunedHz = 825.75f;
  r.cents = -0.125;
  r.hit = true;
  r.steps = 9;
  r.peeks = 1;
  r.durationMs = 61500;
  const std::string csv = HistoryCsv({r, GivenUp(3)});
  const std::string header =
      "finished_utc,session,round,target,target_swara,target_ratio_num,target_ratio_den,raga,"
      "instrument,sa_hz,target_hz,start_hz,tuned_hz,error_cents,hit,gave_up,steps,peeks,"
      "seconds\r\n";
  // Fatal on mismatch, since the substr below throws if the text is shorter than the header.
  ASSERT_EQ(csv.substr(0, header.size()), header);
  const std::string first =
      csv.substr(header.size(), csv.find("\r\n", header.size()) + 2 - header.size());
  EXPECT_EQ(first,
            "2025-10-09T08:53:20Z,2025-10-09 08:53,2,M2,M2,45,32,Mechakalyani,flute,587.2,825.75,"
            "760.1,825.75,-0.125,1,0,9,1,61.5\r\n");
  // Untouched fields keep their defaults; 3,0,1 are error, hit and gave_up.
  EXPECT_NE(csv.find(",veena,0,0,0,0,3,0,1,0,0,0\r\n"), std::string::npos) << csv;
}

}  // namespace
}  // namespace nadavex
