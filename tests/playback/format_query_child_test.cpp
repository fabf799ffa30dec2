// The answers a child process gives about the device's formats, read back
// only when they are all there.
#include "playback/alsa/format_query_child.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/audio_output.h"

namespace nadavex::alsa {
namespace {

std::vector<PcmFormat> Asked() {
  const auto formats = AudioOutput::CheckedFormats(11025);
  return {formats.begin(), formats.end()};
}

std::vector<FormatAnswer> Answers() {
  const auto asked = Asked();
  return {{asked[0], 32, "sound device \"default\" does not take 16-bit mono PCM"},
          {asked[1], 0, ""}};
}

TEST(FormatAnswers, ReadBackAsWritten) {
  EXPECT_EQ(DecodeAnswers(EncodeAnswers(Answers()), Asked()), Answers());
  EXPECT_EQ(DecodeAnswers(EncodeAnswers({}), {}), std::vector<FormatAnswer>{});
}

// A child that died part way, wrote too much, or answered about other
// formats gives no answers at all: the device is then asked again.
TEST(FormatAnswers, AreNoneUnlessAllOfThemAreThere) {
  const std::string whole = EncodeAnswers(Answers());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    EXPECT_EQ(DecodeAnswers(whole.substr(0, length), Asked()), std::nullopt) << length;
  }
  EXPECT_EQ(DecodeAnswers(whole + "x", Asked()), std::nullopt);

  std::vector<PcmFormat> other = Asked();
  other[1].samplesPerSec = 22050;
  EXPECT_EQ(DecodeAnswers(whole, other), std::nullopt);
  EXPECT_EQ(DecodeAnswers(whole, {Asked()[0]}), std::nullopt);
  const std::vector<PcmFormat> reversed{Asked()[1], Asked()[0]};
  EXPECT_EQ(DecodeAnswers(whole, reversed), std::nullopt);
}

TEST(FormatQueryChild, WithoutAChildHasNoAnswers) {
  FormatQueryChild none;
  EXPECT_EQ(none.Take(), std::nullopt);
}

// The child asks the device named, and its answers are taken once.
TEST(FormatQueryChild, AnswersOnceForTheDeviceNamed) {
  FormatQueryChild child = FormatQueryChild::Start("nadavex_no_such_pcm", Asked());
  const auto answers = child.Take();
  ASSERT_TRUE(answers.has_value());
  ASSERT_EQ(answers->size(), 2u);
  for (const FormatAnswer& answer : *answers) {
    EXPECT_NE(answer.code, 0u);
    EXPECT_NE(answer.refusal.find("nadavex_no_such_pcm"), std::string::npos) << answer.refusal;
  }
  EXPECT_EQ(child.Take(), std::nullopt);
}

}  // namespace
}  // namespace nadavex::alsa
