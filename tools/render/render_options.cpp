/*
 * Turns the command line into an action with a filled request, or into an error text. One table
 * describes the options; the reader takes the arguments in order, finds each name in the table and
 * lets that row's setter check and store the value. Checks that need several options together wait
 * until all arguments are read, so options may come in any order. The first error stops the
 * reading, and the request is then not handed out. The usage text repeats the table's ranges by
 * hand, so the two must be changed together.
 */
#include "render/render_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/project_address.h"
#include "music/cents.h"

namespace nadavex::render {
namespace {

// Folds A to Z by hand, so the result does not depend on the locale. Other bytes pass unchanged.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Finds a value in a table without regard to case. Only the value is folded, so the names in a
// table must be lower case: "E" becomes "e" and matches, but a table entry "E" could not be
// reached.
template <typename T, std::size_t N>
std::optional<T> Lookup(std::string_view value,
                        const std::array<std::pair<const char*, T>, N>& names) {
  const std::string key = Lower(value);
  for (const auto& [name, choice] : names) {
    if (key == name) return choice;
  }
  return std::nullopt;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` is a number as people write it: an optional sign, digits,
// and, when `point` is given, an optional `point` with more digits ("+5",
// "-7.5", ".5"). Exponents, hex, inf and nan are not numbers here.
bool IsPlainNumber(std::string_view text, char point) {
  // For "-7.5" with '.' as the point, the sign is passed, the 7 counted, the point passed and the
  // 5 counted: two digits, and i stops at 4, the end.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  // A point of '\0' switches this part off, so "5.0" is not a whole number.
  if (point != '\0' && i < text.size() && text[i] == point) {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  // Both tests are needed: "-" and "." reach the end without a digit, while "1e3" has a digit but
  // stops at the 'e'. "5." and ".5" pass.
  return digits > 0 && i == text.size();
}

// Reads a number whose form IsPlainNumber has checked; from_chars takes no
// leading '+'.
template <typename T>
std::optional<T> ReadPlainNumber(std::string_view text) {
  // The form must have been checked before this: "+-5" would lose its plus here and be read as -5.
  if (text.starts_with('+')) text.remove_prefix(1);
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number too large for T also ends here, such as 2147483648 for int32_t, so the callers need
  // no overflow test of their own.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (!IsPlainNumber(text, '.')) return std::nullopt;
  const std::optional<double> value = ReadPlainNumber<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// Accepts a sign, so "+5" and "-5" are read; the setters turn away what is below their range.
std::optional<int32_t> ParseWhole(std::string_view text) {
  if (!IsPlainNumber(text, '\0')) return std::nullopt;
  return ReadPlainNumber<int32_t>(text);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// In this and the following tables the first part is what the user types, in lower case for
// Lookup, and the second is what the request stores.
constexpr std::array<std::pair<const char*, int>, 5> kSruthiNames{
    {{"c", 0}, {"d", 1}, {"e", 2}, {"f", 3}, {"g", 4}}};
constexpr std::array<std::pair<const char*, InstrumentChoice>, 2> kInstrumentNames{
    {{"veena", InstrumentChoice::kVeena}, {"flute", InstrumentChoice::kFlute}}};
constexpr std::array<std::pair<const char*, NamedNote>, 5> kNoteNames{
    {{"sa", NamedNote::kSa},
     {"ga", NamedNote::kGa},
     {"ma", NamedNote::kMa},
     {"pa", NamedNote::kPa},
     {"upper-sa", NamedNote::kUpperSa}}};
constexpr std::array<std::pair<const char*, DroneVolume>, 3> kDroneNames{
    {{"off", DroneVolume::kOff}, {"medium", DroneVolume::kMedium}, {"high", DroneVolume::kHigh}}};
constexpr std::array<std::pair<const char*, int>, 3> kSpeedNames{{{"1", 1}, {"2", 2}, {"3", 3}}};
constexpr std::array<std::pair<const char*, bool>, 2> kOnOffNames{{{"on", true}, {"off", false}}};

// Each option's value into the request; false refuses the value.
bool SetSruthi(RenderRequest& request, std::string_view value) {
  // As in the other setters, a refused value leaves the request untouched, and the caller writes
  // the message from the option's table row.
  const auto sruthi = Lookup(value, kSruthiNames);
  if (sruthi) request.sruthi = *sruthi;
  return sruthi.has_value();
}

bool SetInstrument(RenderRequest& request, std::string_view value) {
  const auto instrument = Lookup(value, kInstrumentNames);
  if (instrument) request.instrument = *instrument;
  return instrument.has_value();
}

bool SetNote(RenderRequest& request, std::string_view value) {
  // Names are tried first; none of them has the form of a number, so the two readings cannot
  // clash.
  if (auto name = Lookup(value, kNoteNames)) {
    request.note = {true, *name, 0.0f};
    return true;
  }
  const std::optional<double> hz = ParseDecimal(value);
  // The limits are tested in double precision, before the value is narrowed to float.
  if (!hz || *hz < kLowestNoteHz || *hz > kHighestNoteHz) return false;
  // The tuning state holds frequencies in single precision.
  request.note = {false, NamedNote::kSa, static_cast<float>(*hz)};
  return true;
}

bool SetDuration(RenderRequest& request, std::string_view value) {
  const std::optional<int32_t> cs = ParseWhole(value);
  // The range is tested while the value is still 32 bits wide. kLongestNoteCs must stay within
  // int16_t, or the cast below would change the length.
  if (!cs || *cs < 1 || *cs > kLongestNoteCs) return false;
  request.durationCs = static_cast<int16_t>(*cs);
  return true;
}

bool SetDrone(RenderRequest& request, std::string_view value) {
  const auto drone = Lookup(value, kDroneNames);
  if (drone) request.drone = *drone;
  return drone.has_value();
}

bool SetTambura(RenderRequest& request, std::string_view) {
  // A later --phrase or --exercise would overwrite the mode; CheckCombination refuses such a pair
  // before it uses the mode.
  request.mode = RenderMode::kTambura;
  return true;
}

bool SetSeconds(RenderRequest& request, std::string_view value) {
  const std::optional<double> seconds = ParseDecimal(value);
  if (!seconds || *seconds < kShortestTamburaSeconds || *seconds > kLongestTamburaSeconds) {
    return false;
  }
  // Whole centiseconds, the unit of the drone's script.
  request.tamburaCs = static_cast<int32_t>(std::round(*seconds * 100.0));
  return true;
}

bool SetSa(RenderRequest& request, std::string_view value) {
  const std::optional<double> hz = ParseDecimal(value);
  // The range excludes 0, which PlanTambura reads as no Sa given. The fine-tune may still carry an
  // accepted value out of range, so CheckCombination tests the two together.
  if (!hz || *hz < kLowestTamburaSaHz || *hz > kHighestTamburaSaHz) return false;
  request.tamburaSaHz = *hz;
  return true;
}

bool SetCents(RenderRequest& request, std::string_view value) {
  const std::optional<double> cents = ParseDecimal(value);
  // The limit is the same on both sides. A value of 0 is accepted and, for PlanTambura, is the
  // same as leaving the option out.
  if (!cents || std::abs(*cents) > kMostTamburaCents) return false;
  request.tamburaCents = *cents;
  return true;
}

// The living drone's setup.
bool SetTuning(RenderRequest& request, std::string_view value) {
  static constexpr std::array<std::pair<const char*, sounds::TamburaTuning>, 3> kTunings{
      {{"pa", sounds::TamburaTuning::kPa},
       {"ma", sounds::TamburaTuning::kMa},
       {"ni", sounds::TamburaTuning::kNi}}};
  const auto tuning = Lookup(value, kTunings);
  if (tuning) request.tamburaSetup.tuning = *tuning;
  return tuning.has_value();
}

bool SetCycleSeconds(RenderRequest& request, std::string_view value) {
  const std::optional<double> seconds = ParseDecimal(value);
  // The limits come from TamburaSetup itself, but the option's message and the usage text state
  // them as plain numbers, so a change there must be carried over to both.
  if (!seconds || *seconds < sounds::TamburaSetup::kShortestCycleSeconds ||
      *seconds > sounds::TamburaSetup::kLongestCycleSeconds) {
    return false;
  }
  request.tamburaSetup.cycleSeconds = *seconds;
  return true;
}

bool SetJawari(RenderRequest& request, std::string_view value) {
  const std::optional<int32_t> jawari = ParseWhole(value);
  if (!jawari || *jawari < 0 || *jawari > 100) return false;
  request.tamburaSetup.jawari = *jawari;
  return true;
}

bool SetPhrase(RenderRequest& request, std::string_view value) {
  request.mode = RenderMode::kPhrase;
  // Stored as typed. The swaras cannot be checked against the raga here, since --raga may still
  // follow.
  request.phrase = std::string(value);
  return true;
}

bool SetExercise(RenderRequest& request, std::string_view value) {
  request.mode = RenderMode::kExercise;
  request.exercise = std::string(value);
  return true;
}

bool SetRaga(RenderRequest& request, std::string_view value) {
  request.raga = std::string(value);
  return true;
}

bool SetPhraseNoteCs(RenderRequest& request, std::string_view value) {
  const std::optional<int32_t> cs = ParseWhole(value);
  // Tested before the narrowing to int16_t, like the length of a single note.
  if (!cs || *cs < 1 || *cs > kLongestPhraseNoteCs) return false;
  request.phraseNoteCs = static_cast<int16_t>(*cs);
  return true;
}

bool SetBpm(RenderRequest& request, std::string_view value) {
  const std::optional<int32_t> bpm = ParseWhole(value);
  if (!bpm || *bpm < kLowestBpm || *bpm > kHighestBpm) return false;
  request.bpm = *bpm;
  return true;
}

bool SetSpeed(RenderRequest& request, std::string_view value) {
  // A lookup rather than a number, so "+1" and "01" are refused here though ParseWhole would take
  // them.
  const auto speed = Lookup(value, kSpeedNames);
  if (speed) request.speed = *speed;
  return speed.has_value();
}

bool SetTalaClicks(RenderRequest& request, std::string_view value) {
  const auto on = Lookup(value, kOnOffNames);
  if (on) request.talaClicks = *on;
  return on.has_value();
}

// The lists are read from the parsed command's action.
bool SetNothing(RenderRequest&, std::string_view) {
  // ReadOne calls set for options without a value too, so these rows need a function and not a
  // null pointer.
  return true;
}

bool SetOutput(RenderRequest& request, std::string_view value) {
  request.outputPath = std::string(value);
  return true;
}

// Which renders an option belongs to.
enum class Scope {
  kBoth,      // every render
  kNote,      // a single note
  kTambura,   // the drone alone
  kPitched,   // a note, a phrase or an exercise: what plays the notes
  kSaChoice,  // the drone alone, a phrase or an exercise: a Sa of the singer's own
  kTrack,     // a phrase or an exercise
  kPhrase,
  kExercise,
};

// Has no default case, so a compiler can warn when a new scope is not handled. The last return is
// reached only by a value outside the enum.
bool Allows(Scope scope, RenderMode mode) {
  switch (scope) {
    case Scope::kBoth:
      return true;
    case Scope::kNote:
      return mode == RenderMode::kNote;
    case Scope::kTambura:
      return mode == RenderMode::kTambura;
    case Scope::kPitched:
      return mode != RenderMode::kTambura;
    case Scope::kSaChoice:
      return mode != RenderMode::kNote;
    case Scope::kTrack:
      return mode == RenderMode::kPhrase || mode == RenderMode::kExercise;
    case Scope::kPhrase:
      return mode == RenderMode::kPhrase;
    case Scope::kExercise:
      return mode == RenderMode::kExercise;
  }
  return false;
}

// Completes "NAME is for ...". kBoth has no text because it allows every mode and so does not
// reach that message.
const char* ScopeText(Scope scope) {
  switch (scope) {
    case Scope::kBoth:
      break;
    case Scope::kNote:
      return "a note";
    case Scope::kTambura:
      return "--tambura";
    case Scope::kPitched:
      return "a note, --phrase or --exercise";
    case Scope::kSaChoice:
      return "--tambura, --phrase or --exercise";
    case Scope::kTrack:
      return "--phrase or --exercise";
    case Scope::kPhrase:
      return "--phrase";
    case Scope::kExercise:
      return "--exercise";
  }
  return "";
}

// Gives the option that chose the mode, which fits both "not for --tambura" and "--phrase needs
// --raga NAME".
const char* ModeText(RenderMode mode) {
  switch (mode) {
    case RenderMode::kNote:
      return "a note";
    case RenderMode::kTambura:
      return "--tambura";
    case RenderMode::kPhrase:
      return "--phrase";
    case RenderMode::kExercise:
      return "--exercise";
  }
  return "";
}

// One row of the option table. The rows use designated initialisers, which must follow the order
// of the members here. A null allowed decides how the option is read, not just its message:
// ReadOne then takes no value. A null otherwise or inTrack leaves the advice out.
struct Option {
  const char* name;
  const char* alias = nullptr;  // a short form of the same option
  // What the value may be, for messages; null for an option without a value.
  const char* allowed = nullptr;
  bool (*set)(RenderRequest&, std::string_view) = nullptr;
  Scope scope = Scope::kBoth;
  // For an option of some renders only: what to use in a note or the
  // tambura instead, and in a phrase or an exercise.
  const char* otherwise = nullptr;
  // The value is a decimal number: a comma for the point gets advice.
  bool decimal = false;
  const char* inTrack = nullptr;
};

// Advice shared by several rows. It is joined on after "; ", so each text is a clause without a
// capital or a full stop.
constexpr const char* kDroneLength = "the drone's length is --seconds";
constexpr const char* kNoteSa = "a note's Sa is chosen with --sruthi";
constexpr const char* kTrackPace = "a phrase's notes are --note-cs long";
constexpr const char* kLivingDroneOnly = "it sets up the drone alone";

// Every option, in the order of the usage text.
constexpr std::array<Option, 22> kOptions{{
    {.name = "--sruthi", .allowed = "C, D, E, F or G", .set = SetSruthi},
    {.name = "--instrument",
     .allowed = "veena or flute",
     .set = SetInstrument,
     .scope = Scope::kPitched,
     .otherwise = "the tambura has a sound of its own"},
    {.name = "--note",
     .allowed = "sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000",
     .set = SetNote,
     .scope = Scope::kNote,
     .otherwise = kDroneLength,
     .decimal = true,
     .inTrack = "the notes are the swaras of the phrase or the exercise"},
    {.name = "--duration",
     .allowed = "a whole number of centiseconds from 1 to 32767",
     .set = SetDuration,
     .scope = Scope::kNote,
     .otherwise = kDroneLength,
     .inTrack = kTrackPace},
    {.name = "--drone",
     .allowed = "off, medium or high",
     .set = SetDrone,
     .scope = Scope::kPitched,
     .otherwise = kDroneLength},
    {.name = "--tambura", .set = SetTambura},
    {.name = "--seconds",
     .allowed = "a number of seconds from 0.01 to 86400",
     .set = SetSeconds,
     .scope = Scope::kTambura,
     .otherwise = "a note's length is --duration in centiseconds",
     .decimal = true,
     .inTrack = "a track lasts as long as its notes"},
    {.name = "--sa",
     .allowed = "a frequency in Hz from 60 to 400",
     .set = SetSa,
     .scope = Scope::kSaChoice,
     .otherwise = kNoteSa,
     .decimal = true},
    {.name = "--cents",
     .allowed = "a number of cents from -50 to 50",
     .set = SetCents,
     .scope = Scope::kSaChoice,
     .otherwise = kNoteSa,
     .decimal = true},
    {.name = "--tuning",
     .allowed = "pa, ma or ni",
     .set = SetTuning,
     .scope = Scope::kTambura,
     .otherwise = kLivingDroneOnly},
    {.name = "--cycle-seconds",
     .allowed = "a number of seconds from 3 to 6",
     .set = SetCycleSeconds,
     .scope = Scope::kTambura,
     .otherwise = kLivingDroneOnly,
     .decimal = true},
    {.name = "--jawari",
     .allowed = "a whole number from 0 to 100",
     .set = SetJawari,
     .scope = Scope::kTambura,
     .otherwise = kLivingDroneOnly},
    {.name = "--raga",
     .allowed = "a raga's name (see --list-ragas)",
     .set = SetRaga,
     .scope = Scope::kTrack},
    {.name = "--phrase", .allowed = "swaras such as \"S R2 G3 P\"", .set = SetPhrase},
    {.name = "--note-cs",
     .allowed = "a whole number of centiseconds from 1 to 450",
     .set = SetPhraseNoteCs,
     .scope = Scope::kPhrase,
     .otherwise = "a note's length is --duration",
     .inTrack = "an exercise's notes follow --bpm and --speed"},
    {.name = "--exercise",
     .allowed = "an exercise's id (see --list-exercises)",
     .set = SetExercise},
    {.name = "--bpm",
     .allowed = "a whole number of beats a minute from 30 to 120",
     .set = SetBpm,
     .scope = Scope::kExercise,
     .inTrack = kTrackPace},
    {.name = "--speed",
     .allowed = "1, 2 or 3",
     .set = SetSpeed,
     .scope = Scope::kExercise,
     .inTrack = kTrackPace},
    {.name = "--tala-clicks",
     .allowed = "on or off",
     .set = SetTalaClicks,
     .scope = Scope::kExercise},
    {.name = "--list-ragas", .set = SetNothing},
    {.name = "--list-exercises", .set = SetNothing},
    {.name = "--output", .alias = "-o", .allowed = "a file name", .set = SetOutput},
}};

// The options that choose what to render, at most one of them.
constexpr std::array<const char*, 5> kRenderChoices{
    {"--tambura", "--phrase", "--exercise", "--list-ragas", "--list-exercises"}};

// Gives the row of an option, which is also its place in given_. Only full names are compared, not
// aliases. An unknown name gives kOptions.size(), which is past the end of given_, so call it with
// names that are in the table.
constexpr std::size_t IndexOf(std::string_view name) {
  std::size_t i = 0;
  while (i < kOptions.size() && name != kOptions[i].name) ++i;
  return i;
}

// Reads the options one by one into a request; the first fault ends it.
class ArgumentReader {
 public:
  // Keeps a view of the arguments, not a copy, so they must outlive the reader.
  explicit ArgumentReader(std::span<const std::string_view> args) : args_(args) {}

  ParsedCommand Read() {
    // Help and version are looked for before anything is read, so they win over errors elsewhere:
    // "--bogus --help" shows the help. Values are searched as well, so "-o --help" does too. If
    // both are given, the earlier one counts.
    for (std::string_view arg : args_) {
      if (arg == "-h" || arg == "--help") return {CommandAction::kShowHelp, {}, {}};
      if (arg == "--version") return {CommandAction::kShowVersion, {}, {}};
    }
    // The index is a member because ReadOne moves it past a value it takes from the next argument.
    for (index_ = 0; index_ < args_.size() && error_.empty(); ++index_) ReadOne(args_[index_]);
    // Run only after a clean reading, as it would otherwise replace the first error with a later
    // one.
    if (error_.empty()) CheckCombination();
    if (!error_.empty()) return {CommandAction::kBadArguments, {}, error_};
    return {list_, request_, {}};
  }

 private:
  void ReadOne(std::string_view arg) {
    // A lone "-" ends here as well; it means standard output only as the value of -o.
    if (arg.size() < 2 || arg[0] != '-') {
      error_ = "unexpected argument " + Quoted(arg) + "; the output file is given with -o FILE";
      return;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only long options are split, at the first '=': "--output=a=b.wav" gives the value "a=b.wav",
    // while "-o=x.wav" stays whole and is reported as unknown.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    std::size_t i = 0;
    while (i < kOptions.size() && name != kOptions[i].name &&
           (kOptions[i].alias == nullptr || name != kOptions[i].alias)) {
      ++i;
    }
    if (i == kOptions.size()) {
      error_ = "unknown option " + Quoted(name) + "; see nadavex-render --help";
      return;
    }
    const Option& option = kOptions[i];
    // One value each: a second one is more likely a slip than a choice.
    if (given_[i]) {
      error_ = std::string(name) + " is given twice; give it once";
      return;
    }
    // Marked by table row and not by spelling, so "-o a.wav --output b.wav" counts as the same
    // option given twice.
    given_[i] = true;
    if (option.allowed == nullptr) {
      // Only a value joined with '=' is noticed here. In "--tambura yes" the "yes" is read next as
      // an argument of its own and refused there.
      if (value) {
        error_ = std::string(name) + " takes no value";
      } else {
        option.set(request_, {});
      }
      return;
    }
    // The next argument is the value whatever it looks like, which is what lets "--cents -12"
    // work. With "--cents" at index 0, index_ becomes 1 here and the loop in Read goes on at 2. In
    // "--sruthi --drone" it is "--drone" that gets refused as a sruthi.
    if (!value && index_ + 1 < args_.size()) value = args_[++index_];
    // Covers both an option at the very end and an empty value, as in "--raga=". No setter that
    // takes a value is therefore handed an empty one.
    if (!value || value->empty()) {
      error_ = std::string(name) + " needs a value: " + option.allowed;
    } else if (!option.set(request_, *value)) {
      Refuse(option, *value);
    }
  }

  void Refuse(const Option& option, std::string_view value) {
    error_ = std::string(option.name) + " must be " + option.allowed + ", not " + Quoted(value);
    // Numbers out of range come here too, so a comma has to be present, and the rest must read as
    // a number around it: "138,6" gets the advice, "sa,ga" does not.
    if (option.decimal && value.find(',') != std::string_view::npos && IsPlainNumber(value, ',')) {
      error_ += "; use a decimal point";
    }
  }

  // The first of the render choices given, or null.
  const char* Chosen(std::size_t from = 0) const {
    // Searching from a given place lets CheckCombination look for a second choice after the one it
    // has found.
    for (std::size_t i = from; i < kRenderChoices.size(); ++i) {
      if (given_[IndexOf(kRenderChoices[i])]) return kRenderChoices[i];
    }
    return nullptr;
  }

  // The steps depend on their order. Conflicting choices come first, because request_.mode is
  // reliable only when a single option has set it. The lists return early, since they need no
  // output. The scope test precedes the tests for missing options, so a misplaced option is
  // reported before an absent one.
  void CheckCombination() {
    for (std::size_t i = 0; i < kRenderChoices.size(); ++i) {
      if (!given_[IndexOf(kRenderChoices[i])]) continue;
      if (const char* other = Chosen(i + 1); other != nullptr) {
        // The pair is named in the order of kRenderChoices, not as typed: "--exercise X --phrase
        // Y" is reported as "--phrase and --exercise".
        error_ = std::string(kRenderChoices[i]) + " and " + other + " cannot be combined; give one";
        return;
      }
    }
    for (const char* list : {"--list-ragas", "--list-exercises"}) {
      if (!given_[IndexOf(list)]) continue;
      for (std::size_t i = 0; i < kOptions.size(); ++i) {
        // The string_view makes this a comparison of text; two char pointers would be compared by
        // address. Even -o is refused beside a list.
        if (given_[i] && kOptions[i].name != std::string_view(list)) {
          error_ = std::string(list) + " takes no other option";
          return;
        }
      }
      list_ = list == std::string_view("--list-ragas") ? CommandAction::kListRagas
                                                       : CommandAction::kListExercises;
      return;
    }
    const RenderMode mode = request_.mode;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      const Option& option = kOptions[i];
      // Goes by table order, so with several misplaced options the one highest in the table is
      // reported, whatever the order typed.
      if (!given_[i] || Allows(option.scope, mode)) continue;
      error_ = std::string(option.name) + " is for " + ScopeText(option.scope);
      // Left out for a single note, which is the mode when no option chose another. "--bpm 60"
      // with --phrase gives "--bpm is for --exercise, not for --phrase; a phrase's notes are
      // --note-cs long".
      if (mode != RenderMode::kNote) error_ += std::string(", not for ") + ModeText(mode);
      const bool track = mode == RenderMode::kPhrase || mode == RenderMode::kExercise;
      if (const char* advice = track ? option.inTrack : option.otherwise; advice != nullptr) {
        error_ += std::string("; ") + advice;
      }
      return;
    }
    if ((mode == RenderMode::kPhrase || mode == RenderMode::kExercise) && request_.raga.empty()) {
      error_ = std::string(ModeText(mode)) + " needs --raga NAME; see nadavex-render --list-ragas";
      return;
    }
    // The setters have checked each value alone, but 400 Hz raised by 50 cents is about 411.7 Hz.
    // Only a Sa given with --sa is tested; a sruthi's own Sa with --cents passes.
    if (mode != RenderMode::kNote && given_[IndexOf("--sa")]) {
      const double tuned = request_.tamburaSaHz * music::RatioOfCents(request_.tamburaCents);
      if (tuned < kLowestTamburaSaHz || tuned > kHighestTamburaSaHz) {
        char hz[32];
        std::snprintf(hz, sizeof hz, "%.1f", tuned);
        error_ = std::string("--sa with --cents gives ") + hz +
                 " Hz; the drone's Sa must be from 60 to 400 Hz";
        return;
      }
    }
    // Tested last, so a mistake in the other options is reported before a missing file name.
    if (request_.outputPath.empty()) error_ = "no output file: give -o FILE.wav";
  }

  std::span<const std::string_view> args_;
  std::size_t index_ = 0;
  RenderRequest request_;
  std::string error_;
  // One flag for each row of kOptions, at the same index. It tells an option that was given from a
  // default of the same value.
  std::array<bool, kOptions.size()> given_{};
  CommandAction list_ = CommandAction::kRender;  // or the list asked for
};

}  // namespace

// The arguments must not include the program's own name, which would be refused as an unexpected
// argument unless it began with a '-'.
ParsedCommand ParseRenderArguments(std::span<const std::string_view> args) {
  return ArgumentReader(args).Read();
}

std::string UsageText() {
  // A raw string literal, so quotes and line breaks print as they stand here and the columns must
  // be kept by hand. A closing bracket directly followed by a double quote would end the text
  // early.
  return R"(Usage: nadavex-render [options] -o FILE.wav
       nadavex-render --tambura [--sruthi S] [--seconds SECONDS] [--sa HZ]
                      [--cents C] [--tuning T] [--cycle-seconds S]
                      [--jawari J] -o FILE.wav
       nadavex-render --raga NAME --phrase "S R1 G3 M1 P" [--note-cs CS]
                      [Sa, instrument and drone options] -o FILE.wav
       nadavex-render --exercise ID --raga NAME [--bpm N] [--speed 1|2|3]
                      [--tala-clicks on|off] [Sa, instrument and drone
                      options] -o FILE.wav
       nadavex-render --list-ragas | --list-exercises

Renders what Nadavex would play to a WAV file (mono, 16-bit, 11025 Hz),
through the program's own synthesis library and data files.

A note: 0.15 s of the drone alone, then the note over the drone.
  --sruthi S        C, D, E, F or G kattai (130.8 to 196 Hz)        [E]
  --instrument I    veena, or flute (two octaves up)                [veena]
  --note N          sa, ga, ma, pa, upper-sa, or a frequency in Hz
                    from 1 to 5000 (played as given)                [sa]
  --duration CS     the note's length in centiseconds, 1 to 32767;
                    like the program, a note past its 4.5 s play
                    buffer is cut                                   [150]
  --drone V         off, medium or high                             [off]

The tambura drone alone, for any length:
  --tambura         render the drone instead of a note; up to 4 s it is
                    Play Tambura's recording, longer a living drone
                    that never repeats itself; the note's options
                    above do not apply to it
  --seconds S       length in seconds, 0.01 to 86400                [2.5]
  --sa HZ           the drone's Sa in Hz, 60 to 400 (138.6 for C#),
                    instead of the sruthi's; a living drone
  --cents C         fine-tune of that Sa, -50 to 50 cents; a living
                    drone                                           [0]
  --tuning T        the first string: pa, ma or ni below Sa; a living
                    drone (for ragas without pa)                    [pa]
  --cycle-seconds S one round of the four strings, 3 to 6 seconds;
                    a living drone                                  [4]
  --jawari J        the bridge's buzz, 0 (dull) to 100 (bright); a
                    living drone                                    [50]

A phrase or a varisai exercise in a raga, each swara a note of the
program's own (5 ms fade in, 10 ms release) at its just ratio over Sa; the
flute plays two octaves up. --sruthi, --sa and --cents choose Sa,
--instrument the instrument; --drone medium or high adds the living
tambura at that Sa under the notes, mixed as the program mixes a note.
  --raga NAME       the raga, in any usual spelling (see --list-ragas)
  --phrase SWARAS   the swaras one after another, such as "S R2 G3 P";
                    ' after a swara for the upper octave, , for the
                    lower (S', N3,); each must be a swara of the raga
  --note-cs CS      each note's length in centiseconds, 1 to 450    [70]
  --exercise ID     the exercise (see --list-exercises), its degrees
                    taken from the raga: one avartanam of count-in with
                    the tala's clicks alone, then each swara on its
                    place of the beat grid, to the end of the avartanam
  --bpm N           beats a minute, 30 to 120                       [60]
  --speed S         1, 2 or 3: one, two or four swaras a beat         [1]
  --tala-clicks C   on or off: a click on every clap and a softer one
                    on every finger count and wave (a chapu tala's
                    other beats are silent); the count-in always
                    clicks                                          [on]
  --list-ragas      print the ragas: number (j and the parent's number
                    for a janya raga), name, arohana and avarohana,
                    separated by tabs
  --list-exercises  print each exercise's id, tala and notation

  -o, --output FILE the WAV file to write: a file is replaced when it is
                    complete, a device, FIFO or socket written in place;
                    - is standard output (a pipe will do)
  -h, --help        show this text
  --version         show the version

Examples:
  nadavex-render --sruthi E --instrument veena --note pa --drone medium -o pa.wav
  nadavex-render --tambura --sruthi D --seconds 600 -o drone.wav
  nadavex-render --tambura --sa 138.6 --cents -12 --seconds 900 -o c-sharp.wav
  nadavex-render --raga Mohanam --phrase "S R2 G3 P D2 S'" --drone medium -o p.wav
  nadavex-render --exercise sarali-3 --raga Kalyani --bpm 72 --speed 2 -o s.wav

Each option may be given once. Numbers are written plainly, with a decimal
point: 2.5, +5, -12 (no exponents).

Exit status: 0 written, 1 render or write failed, 2 bad arguments (an
unknown raga or exercise, a swara the raga lacks, or an output that is one
of the renderer's own files).

Report problems: )" +
         std::string(IssueTrackerAddress()) + "\n";
}

}  // namespace nadavex::render
