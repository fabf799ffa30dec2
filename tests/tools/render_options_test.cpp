/*
 * Pins down how a list of command-line arguments becomes either a filled request or a one-line
 * error, for a renderer of notes, phrases, exercises and a tambura drone. The tests hand argument
 * lists to ParseRenderArguments and read back the action first, because the request counts only
 * when the action is kRender and the error only when it is kBadArguments. Valid lists check stored
 * values and defaults, while tables of faulty lists compare the message word for word, so a change
 * of wording in the parser has to be matched here. No state passes from one test to another, and
 * their order does not matter.
 */
#include "render/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nadavex::render {
namespace {

// Lets a test write its arguments as a braced list. The list starts at the first option, with no
// program name before it. The views point at string literals, which outlive the call, but the
// vector itself is gone once this returns.
ParsedCommand Parse(std::vector<std::string_view> args) {
  return ParseRenderArguments(args);
}

// Only the output file is given, so every other value read here is a default. ASSERT_EQ ends the
// test when parsing fails, since the request fields would then tell nothing, and it prints the
// parser's own error as the reason.
TEST(RenderOptions, DefaultsAreSaOnTheVeenaForSruthiEWithTheDroneOff) {
  const ParsedCommand c = Parse({"-o", "out.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_EQ(c.request.mode, RenderMode::kNote);
  // The sruthi is a position counted from zero in the list C, D, E, F, G: E is 2 here, and G is 4
  // in the tests below.
  EXPECT_EQ(c.request.sruthi, 2);
  EXPECT_EQ(c.request.instrument, InstrumentChoice::kVeena);
  // A note is held either by name or by frequency, and this flag says which of the two fields to
  // read.
  EXPECT_TRUE(c.request.note.named);
  EXPECT_EQ(c.request.note.name, NamedNote::kSa);
  // 150 centiseconds is 1.5 seconds.
  EXPECT_EQ(c.request.durationCs, 150);
  EXPECT_EQ(c.request.drone, DroneVolume::kOff);
  EXPECT_EQ(c.request.outputPath, "out.wav");
  // A lone dash is taken as the value of -o, although it begins like an option.
  EXPECT_EQ(Parse({"-o", "-"}).request.outputPath, "-");  // standard output
}

// Mixes "--name=value" with "--name value" in one list. The lower-case g and the upper-case FLUTE
// also show that the letter case of these choices does not matter, while the output path keeps its
// space.
TEST(RenderOptions, ReadsEveryNoteOptionInBothForms) {
  const ParsedCommand c = Parse({"--sruthi=g", "--instrument", "FLUTE", "--note=upper-sa",
                                 "--duration", "70", "--drone=high", "--output", "a b.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_EQ(c.request.sruthi, 4);
  EXPECT_EQ(c.request.instrument, InstrumentChoice::kFlute);
  EXPECT_EQ(c.request.note.name, NamedNote::kUpperSa);
  EXPECT_EQ(c.request.durationCs, 70);
  EXPECT_EQ(c.request.drone, DroneVolume::kHigh);
  EXPECT_EQ(c.request.outputPath, "a b.wav");
}

// 251.8 has no exact binary form, so its nearest float and its nearest double differ. The exact
// comparison with 251.8f would fail if the field kept the double. The other two values are the
// ends of the accepted range, 1 and 5000 Hz, and both belong to it.
TEST(RenderOptions, ANoteInHertzIsKeptInSinglePrecision) {
  const ParsedCommand c = Parse({"--note", "251.8", "-o", "x.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_FALSE(c.request.note.named);
  EXPECT_EQ(c.request.note.hz, 251.8f);
  EXPECT_EQ(Parse({"--note", "1", "-o", "x"}).request.note.hz, 1.0f);
  EXPECT_EQ(Parse({"--note", "5000", "-o", "x"}).request.note.hz, 5000.0f);
}

// Seconds are multiplied by 100 and kept as an integer: 2.5 gives 250, and 1.234 gives 123.4, kept
// as 123. The longest drone, 86400 seconds or one day, gives 8640000, which needs more than 16
// bits.
TEST(RenderOptions, TamburaLengthIsInWholeCentiseconds) {
  struct Case {
    const char* seconds;
    int32_t cs;
  };
  for (const Case& k : {Case{"600", 60000}, Case{"2.5", 250}, Case{"0.01", 1},
                        Case{"86400", 8640000}, Case{"1.234", 123}}) {
    const ParsedCommand c = Parse({"--tambura", "--seconds", k.seconds, "-o", "d.wav"});
    ASSERT_EQ(c.action, CommandAction::kRender) << k.seconds << ": " << c.error;
    EXPECT_EQ(c.request.mode, RenderMode::kTambura);
    EXPECT_EQ(c.request.tamburaCs, k.cs) << k.seconds;
  }
  // Without --seconds the drone lasts 2.5 seconds.
  EXPECT_EQ(Parse({"--tambura", "-o", "d.wav"}).request.tamburaCs, 250);
}

// Both ends of the duration's range are notes; one past either end is
// refused (below).
TEST(RenderOptions, TheShortestAndLongestDurationsAreAccepted) {
  // 32767 is the largest value of a signed 16-bit integer. The texts are turned back into numbers
  // for the comparison, so each end is written only once.
  for (const char* cs : {"1", "32767"}) {
    const ParsedCommand c = Parse({"--duration", cs, "-o", "x.wav"});
    ASSERT_EQ(c.action, CommandAction::kRender) << cs << ": " << c.error;
    EXPECT_EQ(c.request.durationCs, std::stoi(cs));
  }
}

// The parser may not stop at the first fault: in two of these lists the bad value or the unknown
// option comes before --help or --version, and still the help or the version is the answer. None
// of the lists names an output file either, which a render would need.
TEST(RenderOptions, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(Parse({"--sruthi", "H", "--help"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(Parse({"-h"}).action, CommandAction::kShowHelp);
  EXPECT_EQ(Parse({"--bogus", "--version"}).action, CommandAction::kShowVersion);
}

// The living drone's Sa, cents and length, in numbers as people write
// them: a sign, digits, a decimal point.
TEST(RenderOptions, TamburaSaCentsAndSecondsAreKeptForTheLivingDrone) {
  struct Case {
    std::vector<std::string_view> args;
    // Compared exactly with the parsed values, so a literal here must be the same double that the
    // parser gets from the text. A Sa of 0.0 means --sa was not given; it cannot be mistaken for a
    // choice, as the range starts at 60. Cents of 0.0 are both the default and a valid choice.
    double sa, cents;
    int32_t cs;
  };
  // The rows cover signs, a missing digit on either side of the point, and leading and trailing
  // zeros. In "--cents", "-7.5" the value starts with a dash and is still read as a value. Sa and
  // cents are also limited together: 400 Hz lowered by 7.5 cents is about 398.3 Hz, and 60 Hz
  // raised by 50 cents is about 61.8 Hz, so both stay within 60 to 400. "-0" may give a negative
  // zero, which compares equal to 0.0.
  const Case cases[] = {
      {{"--tambura", "-o", "d.wav"}, 0.0, 0.0, 250},
      {{"--tambura", "--sa", "138.6", "-o", "d.wav"}, 138.6, 0.0, 250},
      {{"--tambura", "--cents=-50", "-o", "d.wav"}, 0.0, -50.0, 250},
      {{"--tambura", "--sa=60", "--cents", "50", "-o", "d.wav"}, 60.0, 50.0, 250},
      {{"--tambura", "--sa", "400", "--cents", "-7.5", "-o", "d.wav"}, 400.0, -7.5, 250},
      {{"--tambura", "--cents", "+5", "-o", "d"}, 0.0, 5.0, 250},
      {{"--tambura", "--sa", "+100", "--cents=-0.5", "-o", "d"}, 100.0, -0.5, 250},
      {{"--tambura", "--sa", "100.", "--seconds", ".5", "-o", "d"}, 100.0, 0.0, 50},
      {{"--tambura", "--seconds=+0.01", "--cents", "-0", "-o", "d"}, 0.0, 0.0, 1},
      {{"--tambura", "--seconds", "0086400.000", "-o", "d"}, 0.0, 0.0, 8640000},
  };
  for (const Case& k : cases) {
    const ParsedCommand c = Parse(k.args);
    // The argument list is printed through PrintToString, because a vector has no stream operator
    // of its own.
    ASSERT_EQ(c.action, CommandAction::kRender) << ::testing::PrintToString(k.args) << c.error;
    EXPECT_EQ(c.request.tamburaSaHz, k.sa);
    EXPECT_EQ(c.request.tamburaCents, k.cents);
    EXPECT_EQ(c.request.tamburaCs, k.cs);
  }
  // A leading plus is also allowed for a whole number and for a note in hertz.
  EXPECT_EQ(Parse({"--duration", "+70", "-o", "x"}).request.durationCs, 70);
  EXPECT_EQ(Parse({"--note", "+440", "-o", "x"}).request.note.hz, 440.0f);
}

// What from_chars or strtod would also read is not a number here.
TEST(RenderOptions, ExponentsHexInfinitiesAndStrayCharactersAreRefused) {
  // Many of these would come to 100, well inside the range of --sa, if they were read loosely:
  // 1e2, 0x64, " 100" and "100hz" among them. Their refusal therefore comes from the way the
  // number is written and not from its size.
  for (const char* value :
       {"1e2", "1E2", "0x64", "0X64", "inf", "+inf", "infinity", "nan", "-nan", "+", "-", ".",
        "+-5", "--5", " 100", "100 ", "1.0.0", "1_00", "100hz"}) {
    const ParsedCommand c = Parse({"--tambura", "--sa", value, "-o", "d"});
    EXPECT_EQ(c.action, CommandAction::kBadArguments) << value;
    // The message quotes the value unchanged, spaces and signs included. That also shows that "-"
    // and "--5" were taken as the value of --sa and not as options. The first literal is made a
    // std::string because two plain literals and pointers cannot be joined with a plus.
    EXPECT_EQ(c.error,
              std::string("--sa must be a frequency in Hz from 60 to 400, not \"") + value + "\"");
  }
  // The same strictness for whole numbers: 1e2 and 0x10 would be 100 and 16, both valid durations,
  // and 7.0 is refused for its decimal point although its value is whole.
  for (const char* value : {"1e2", "0x10", "+-7", "7.0"}) {
    EXPECT_EQ(Parse({"--duration", value, "-o", "x"}).action, CommandAction::kBadArguments)
        << value;
  }
}

// Every fault gives one line that names the option and what it allows.
TEST(RenderOptions, BadArgumentsSayWhatIsWrongAndWhatIsAllowed) {
  struct Case {
    // An empty value, as in "--sruthi=" or "-o" followed by "", is reported like a missing one. An
    // option given twice is refused even when both values agree, as with --drone off, and -o and
    // --output count as the same option, named -o in the message.
    std::vector<std::string_view> args;
    // The advice to use a decimal point appears when a single comma stands where the point would
    // be, as in 2,5 or -7,5. It is left out for 1,000,000, which has two commas, and for
    // --duration, which takes no fraction.
    std::string error;
  };
  // Most rows sit just outside a limit, such as 0 and 32768 for 1 to 32767. 0.005 seconds is half
  // a centisecond and is refused, not rounded up to one. Sa and cents can each be valid and still
  // fail together: 400 Hz raised by 1 cent is 400 × 2^(1/1200), about 400.23, shown as 400.2. The
  // last rows give options that do not fit the chosen mode, and their messages point to the option
  // that does.
  const std::vector<Case> cases = {
      {{"--sruthi", "H", "-o", "x"}, "--sruthi must be C, D, E, F or G, not \"H\""},
      {{"--sruthi", "CD", "-o", "x"}, "--sruthi must be C, D, E, F or G, not \"CD\""},
      {{"--instrument", "sitar", "-o", "x"}, "--instrument must be veena or flute, not \"sitar\""},
      {{"--note", "ni", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not \"ni\""},
      {{"--note", "0.5", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not \"0.5\""},
      {{"--note", "5000.1", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not "
       "\"5000.1\""},
      {{"--note", "nan", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not \"nan\""},
      {{"--note", "250hz", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not "
       "\"250hz\""},
      {{"--duration", "0", "-o", "x"},
       "--duration must be a whole number of centiseconds from 1 to 32767, not \"0\""},
      {{"--duration", "32768", "-o", "x"},
       "--duration must be a whole number of centiseconds from 1 to 32767, not \"32768\""},
      {{"--duration", "1.5", "-o", "x"},
       "--duration must be a whole number of centiseconds from 1 to 32767, not \"1.5\""},
      {{"--drone", "loud", "-o", "x"}, "--drone must be off, medium or high, not \"loud\""},
      {{"--tambura", "--seconds", "0.004", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"0.004\""},
      {{"--tambura", "--seconds", "86400.01", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"86400.01\""},
      {{"--tambura", "--seconds", "-3", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"-3\""},
      {{"--tambura", "--seconds", "inf", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"inf\""},
      {{"--sruthi"}, "--sruthi needs a value: C, D, E, F or G"},
      {{"-o", "x", "--note"},
       "--note needs a value: sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000"},
      {{"--colour", "red", "-o", "x"}, "unknown option \"--colour\"; see nadavex-render --help"},
      {{"--sruthi=E", "--volume=3"}, "unknown option \"--volume\"; see nadavex-render --help"},
      {{"pa.wav"}, "unexpected argument \"pa.wav\"; the output file is given with -o FILE"},
      {{"-o", ""}, "-o needs a value: a file name"},
      {{"--sruthi="}, "--sruthi needs a value: C, D, E, F or G"},
      {{"-o", "a.wav", "-o", "b.wav"}, "-o is given twice; give it once"},
      {{"--output=a.wav", "-o", "-"}, "-o is given twice; give it once"},
      {{"--sruthi", "C", "--sruthi", "D", "-o", "x"}, "--sruthi is given twice; give it once"},
      {{"--drone=off", "-o", "x", "--drone", "off"}, "--drone is given twice; give it once"},
      {{"--tambura", "--tambura", "-o", "x"}, "--tambura is given twice; give it once"},
      {{"--tambura=yes", "-o", "x"}, "--tambura takes no value"},
      {{"--tambura", "--seconds", "0.005", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"0.005\""},
      {{"--tambura", "--seconds", "2,5", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"2,5\"; use a decimal "
       "point"},
      {{"--tambura", "--cents", "-7,5", "-o", "x"},
       "--cents must be a number of cents from -50 to 50, not \"-7,5\"; use a decimal point"},
      {{"--note", "251,8", "-o", "x"},
       "--note must be sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000, not "
       "\"251,8\"; use a decimal point"},
      // A whole number has no decimal point to advise.
      {{"--duration", "1,5", "-o", "x"},
       "--duration must be a whole number of centiseconds from 1 to 32767, not \"1,5\""},
      {{"--tambura", "--seconds", "1,000,000", "-o", "x"},
       "--seconds must be a number of seconds from 0.01 to 86400, not \"1,000,000\""},
      {{"--tambura", "--instrument", "flute", "-o", "x"},
       "--instrument is for a note, --phrase or --exercise, not for --tambura; the tambura has "
       "a sound of its own"},
      {{"--note", "pa"}, "no output file: give -o FILE.wav"},
      {{"--tambura", "--note", "pa", "-o", "x"},
       "--note is for a note, not for --tambura; the drone's length is --seconds"},
      {{"--tambura", "--drone", "high", "-o", "x"},
       "--drone is for a note, --phrase or --exercise, not for --tambura; the drone's length is "
       "--seconds"},
      {{"--duration", "70", "--tambura", "-o", "x"},
       "--duration is for a note, not for --tambura; the drone's length is --seconds"},
      {{"--seconds", "10", "-o", "x"},
       "--seconds is for --tambura; a note's length is --duration in centiseconds"},
      {{"--tambura", "--sa", "59.9", "-o", "x"},
       "--sa must be a frequency in Hz from 60 to 400, not \"59.9\""},
      {{"--tambura", "--sa", "C#", "-o", "x"},
       "--sa must be a frequency in Hz from 60 to 400, not \"C#\""},
      {{"--tambura", "--cents", "50.5", "-o", "x"},
       "--cents must be a number of cents from -50 to 50, not \"50.5\""},
      {{"--tambura", "--sa", "400", "--cents", "1", "-o", "x"},
       "--sa with --cents gives 400.2 Hz; the drone's Sa must be from 60 to 400 Hz"},
      {{"--sa", "138.6", "-o", "x"},
       "--sa is for --tambura, --phrase or --exercise; a note's Sa is chosen with --sruthi"},
      {{"--cents", "3", "-o", "x"},
       "--cents is for --tambura, --phrase or --exercise; a note's Sa is chosen with --sruthi"},
  };
  for (const Case& k : cases) {
    const ParsedCommand c = ParseRenderArguments(k.args);
    // The expected message doubles as the label of the row when a check fails.
    EXPECT_EQ(c.action, CommandAction::kBadArguments) << k.error;
    EXPECT_EQ(c.error, k.error);
    // The error has to stay on one line, so it may not contain a line break anywhere.
    EXPECT_EQ(c.error.find('\n'), std::string::npos);
  }
}

// The raga, the phrase and the exercise are kept as the text that was given. The parser does not
// look the names up: "x" and "y" pass as a raga or an exercise below.
TEST(RenderOptions, APhraseAndAnExerciseKeepTheirChoices) {
  ParsedCommand c =
      Parse({"--raga", "Mayamalavagowla", "--phrase", "S R1 G3", "--note-cs=450", "--sa", "138.6",
             "--cents", "-12", "--instrument", "flute", "--drone", "medium", "-o", "p.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_EQ(c.request.mode, RenderMode::kPhrase);
  EXPECT_EQ(c.request.raga, "Mayamalavagowla");
  EXPECT_EQ(c.request.phrase, "S R1 G3");
  EXPECT_EQ(c.request.phraseNoteCs, 450);
  // --sa and --cents fill the same two fields for a phrase as for the tambura, despite the field
  // names.
  EXPECT_EQ(c.request.tamburaSaHz, 138.6);
  EXPECT_EQ(c.request.tamburaCents, -12.0);
  EXPECT_EQ(c.request.instrument, InstrumentChoice::kFlute);
  EXPECT_EQ(c.request.drone, DroneVolume::kMedium);
  // A phrase note lasts 70 centiseconds unless --note-cs says otherwise, unlike the 150 of a
  // single note.
  EXPECT_EQ(Parse({"--raga", "x", "--phrase", "S", "-o", "p"}).request.phraseNoteCs, 70);

  // 30 beats a minute is the lowest tempo and 3 the highest speed, so both ends are accepted. OFF
  // in capitals is read like off.
  c = Parse({"--exercise", "sarali-3", "--raga", "kalyani", "--bpm", "30", "--speed", "3",
             "--tala-clicks", "OFF", "--sruthi", "G", "-o", "e.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_EQ(c.request.mode, RenderMode::kExercise);
  EXPECT_EQ(c.request.exercise, "sarali-3");
  EXPECT_EQ(c.request.bpm, 30);
  EXPECT_EQ(c.request.speed, 3);
  EXPECT_FALSE(c.request.talaClicks);
  EXPECT_EQ(c.request.sruthi, 4);
  // The same exercise without the three optional settings, to read their defaults: 60 beats a
  // minute, speed 1 and the clicks on.
  c = Parse({"--exercise", "sarali-3", "--raga", "kalyani", "-o", "e.wav"});
  EXPECT_EQ(c.request.bpm, 60);
  EXPECT_EQ(c.request.speed, 1);
  EXPECT_TRUE(c.request.talaClicks);
  EXPECT_EQ(Parse({"--exercise=x", "--raga=y", "--bpm=120", "-o", "e"}).request.bpm, 120);
}

// A list command needs no -o, since it renders nothing; given together with other options it is
// refused, as the next test shows.
TEST(RenderOptions, TheListsStandAlone) {
  EXPECT_EQ(Parse({"--list-ragas"}).action, CommandAction::kListRagas);
  EXPECT_EQ(Parse({"--list-exercises"}).action, CommandAction::kListExercises);
}

// These faults come mostly from options that are valid alone but do not go together.
TEST(RenderOptions, PhraseAndExerciseRefusalsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    // The wording depends on the mode. --raga without a mode is told where it belongs, and with
    // --tambura the message adds "not for --tambura". An option that lacks its mode is named as
    // the fault, as --tala-clicks is without --exercise.
    std::string error;
  };
  // Two modes in one list are reported before an option that fits only one of them: --tambura with
  // --raga and --phrase is told that the modes cannot be combined, not that --raga is out of
  // place. The limit on Sa with cents holds for a phrase too: 400 Hz raised by 5 cents is about
  // 401.16, shown as 401.2.
  const std::vector<Case> cases = {
      {{"--phrase", "S R2", "-o", "x"},
       "--phrase needs --raga NAME; see nadavex-render --list-ragas"},
      {{"--exercise", "sarali-1", "-o", "x"},
       "--exercise needs --raga NAME; see nadavex-render --list-ragas"},
      {{"--raga", "Kalyani", "-o", "x"}, "--raga is for --phrase or --exercise"},
      {{"--tambura", "--raga", "Kalyani", "-o", "x"},
       "--raga is for --phrase or --exercise, not for --tambura"},
      {{"--raga", "k", "--exercise", "sarali-1", "--bpm", "29", "-o", "x"},
       "--bpm must be a whole number of beats a minute from 30 to 120, not \"29\""},
      {{"--raga", "k", "--exercise", "sarali-1", "--bpm", "121", "-o", "x"},
       "--bpm must be a whole number of beats a minute from 30 to 120, not \"121\""},
      {{"--raga", "k", "--exercise", "sarali-1", "--bpm", "60.5", "-o", "x"},
       "--bpm must be a whole number of beats a minute from 30 to 120, not \"60.5\""},
      {{"--raga", "k", "--exercise", "sarali-1", "--speed", "4", "-o", "x"},
       "--speed must be 1, 2 or 3, not \"4\""},
      {{"--raga", "k", "--exercise", "sarali-1", "--speed", "0", "-o", "x"},
       "--speed must be 1, 2 or 3, not \"0\""},
      {{"--raga", "k", "--exercise", "sarali-1", "--tala-clicks", "yes", "-o", "x"},
       "--tala-clicks must be on or off, not \"yes\""},
      {{"--raga", "k", "--phrase", "S", "--note-cs", "0", "-o", "x"},
       "--note-cs must be a whole number of centiseconds from 1 to 450, not \"0\""},
      {{"--raga", "k", "--phrase", "S", "--note-cs", "451", "-o", "x"},
       "--note-cs must be a whole number of centiseconds from 1 to 450, not \"451\""},
      {{"--raga", "k", "--phrase", "S", "--bpm", "60", "-o", "x"},
       "--bpm is for --exercise, not for --phrase; a phrase's notes are --note-cs long"},
      {{"--raga", "k", "--exercise", "sarali-1", "--note-cs", "60", "-o", "x"},
       "--note-cs is for --phrase, not for --exercise; an exercise's notes follow --bpm and "
       "--speed"},
      {{"--raga", "k", "--phrase", "S", "--duration", "60", "-o", "x"},
       "--duration is for a note, not for --phrase; a phrase's notes are --note-cs long"},
      {{"--raga", "k", "--phrase", "S", "--note", "pa", "-o", "x"},
       "--note is for a note, not for --phrase; the notes are the swaras of the phrase or the "
       "exercise"},
      {{"--raga", "k", "--exercise", "sarali-1", "--seconds", "9", "-o", "x"},
       "--seconds is for --tambura, not for --exercise; a track lasts as long as its notes"},
      {{"--tala-clicks", "on", "-o", "x"}, "--tala-clicks is for --exercise"},
      {{"--raga", "k", "--phrase", "S", "--exercise", "sarali-1", "-o", "x"},
       "--phrase and --exercise cannot be combined; give one"},
      {{"--tambura", "--raga", "k", "--phrase", "S", "-o", "x"},
       "--tambura and --phrase cannot be combined; give one"},
      {{"--list-ragas", "--list-exercises"},
       "--list-ragas and --list-exercises cannot be combined; give one"},
      {{"--list-ragas", "-o", "x"}, "--list-ragas takes no other option"},
      {{"--sruthi", "C", "--list-exercises"}, "--list-exercises takes no other option"},
      {{"--list-ragas=all"}, "--list-ragas takes no value"},
      {{"--raga", "k", "--phrase", "S", "--sa", "400", "--cents", "5", "-o", "x"},
       "--sa with --cents gives 401.2 Hz; the drone's Sa must be from 60 to 400 Hz"},
      {{"--raga", "k", "--phrase", "S"}, "no output file: give -o FILE.wav"},
  };
  for (const Case& k : cases) {
    const ParsedCommand c = ParseRenderArguments(k.args);
    EXPECT_EQ(c.action, CommandAction::kBadArguments) << k.error;
    EXPECT_EQ(c.error, k.error);
  }
}

// The living drone's setup: the first string's tuning, the cycle and the
// jawari; each only with --tambura.
TEST(RenderOptions, TamburaSetupIsReadAndChecked) {
  // All three setup options in one list, again in both written forms. 5.5 has an exact binary
  // form, so the equality check on the double below is sound.
  const ParsedCommand c = Parse(
      {"--tambura", "--tuning", "ma", "--cycle-seconds=5.5", "--jawari", "80", "-o", "d.wav"});
  ASSERT_EQ(c.action, CommandAction::kRender) << c.error;
  EXPECT_EQ(c.request.tamburaSetup.tuning, sounds::TamburaTuning::kMa);
  EXPECT_EQ(c.request.tamburaSetup.cycleSeconds, 5.5);
  EXPECT_EQ(c.request.tamburaSetup.jawari, 80);
  EXPECT_EQ(Parse({"--tambura", "--tuning", "ni", "-o", "d.wav"}).request.tamburaSetup.tuning,
            sounds::TamburaTuning::kNi);
  // Without setup options the drone gets the pa tuning, a cycle of 4 seconds and the default
  // jawari. That last value is read from the constant in sounds, so the test follows it if it
  // changes.
  const ParsedCommand plain = Parse({"--tambura", "-o", "d.wav"});
  EXPECT_EQ(plain.request.tamburaSetup.tuning, sounds::TamburaTuning::kPa);
  EXPECT_EQ(plain.request.tamburaSetup.cycleSeconds, 4.0);
  EXPECT_EQ(plain.request.tamburaSetup.jawari, sounds::TamburaSetup::kDefaultJawari);

  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // The cycle must lie from 3 to 6 seconds and the jawari from 0 to 100. The -1 is read as the
  // value of --jawari and then refused for its size. The last two rows are valid values without
  // --tambura, which makes the option itself the fault.
  const Case cases[] = {
      {{"--tambura", "--tuning", "sa", "-o", "x"}, "--tuning must be pa, ma or ni, not \"sa\""},
      {{"--tambura", "--cycle-seconds", "2.9", "-o", "x"},
       "--cycle-seconds must be a number of seconds from 3 to 6, not \"2.9\""},
      {{"--tambura", "--cycle-seconds", "6.1", "-o", "x"},
       "--cycle-seconds must be a number of seconds from 3 to 6, not \"6.1\""},
      {{"--tambura", "--jawari", "101", "-o", "x"},
       "--jawari must be a whole number from 0 to 100, not \"101\""},
      {{"--tambura", "--jawari", "-1", "-o", "x"},
       "--jawari must be a whole number from 0 to 100, not \"-1\""},
      {{"--tuning", "ma", "-o", "x"}, "--tuning is for --tambura; it sets up the drone alone"},
      {{"--jawari", "10", "-o", "x"}, "--jawari is for --tambura; it sets up the drone alone"},
  };
  for (const Case& k : cases) {
    const ParsedCommand c = Parse(k.args);
    EXPECT_EQ(c.action, CommandAction::kBadArguments) << k.error;
    EXPECT_EQ(c.error, k.error);
  }
}

// The option names are listed by hand, so a new option has to be added here for its place in the
// help text to be checked.
TEST(RenderOptions, UsageNamesEveryOptionAndItsDefault) {
  const std::string usage = UsageText();
  for (const char* option :
       {"--sruthi",         "--instrument", "--note",  "--duration",    "--drone",
        "--tambura",        "--seconds",    "--sa",    "--cents",       "--tuning",
        "--cycle-seconds",  "--jawari",     "--raga",  "--phrase",      "--note-cs",
        "--exercise",       "--bpm",        "--speed", "--tala-clicks", "--list-ragas",
        "--list-exercises", "--output",     "--help",  "--version"}) {
    // find returns npos when the text is absent, and the option's name is printed to show which
    // one is missing.
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  // The defaults stand in square brackets in the units the user types: 150 centiseconds for a
  // note, and 2.5 seconds for the drone, which the request holds as 250. A changed default must be
  // changed in the usage text as well.
  EXPECT_NE(usage.find("[150]"), std::string::npos);
  EXPECT_NE(usage.find("[2.5]"), std::string::npos);
}

}  // namespace
}  // namespace nadavex::render
