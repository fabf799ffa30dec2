#include "render_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace nadavex::render {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <typename T, std::size_t N>
std::optional<T> Lookup(std::string_view value,
                        const std::array<std::pair<const char*, T>, N>& names) {
  const std::string key = Lower(value);
  for (const auto& [name, choice] : names) {
    if (key == name) return choice;
  }
  return std::nullopt;
}

// A whole decimal number, nothing before or after it.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseWhole(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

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

// What each option allows, for its error message.
constexpr const char* kSruthiAllowed = "C, D, E, F or G";
constexpr const char* kInstrumentAllowed = "veena or flute";
constexpr const char* kNoteAllowed = "sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000";
constexpr const char* kDurationAllowed = "a whole number of centiseconds from 1 to 32767";
constexpr const char* kDroneAllowed = "off, medium or high";
constexpr const char* kSecondsAllowed = "a number of seconds from 0.01 to 86400";
constexpr const char* kSaAllowed = "a frequency in Hz from 60 to 400";
constexpr const char* kCentsAllowed = "a number of cents from -50 to 50";
constexpr const char* kTuningAllowed = "pa, ma or ni";
constexpr const char* kCycleAllowed = "a number of seconds from 3 to 6";
constexpr const char* kJawariAllowed = "a whole number from 0 to 100";

// Reads the options one by one into a request; the first fault ends it.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> args) : args_(args) {}

  ParsedCommand Read() {
    for (std::string_view arg : args_) {
      if (arg == "-h" || arg == "--help") return {CommandAction::kShowHelp, {}, {}};
      if (arg == "--version") return {CommandAction::kShowVersion, {}, {}};
    }
    for (index_ = 0; index_ < args_.size() && error_.empty(); ++index_) ReadOne(args_[index_]);
    if (error_.empty()) CheckCombination();
    if (!error_.empty()) return {CommandAction::kBadArguments, {}, error_};
    return {CommandAction::kRender, request_, {}};
  }

 private:
  void ReadOne(std::string_view arg) {
    if (arg == "--tambura") {
      request_.mode = RenderMode::kTambura;
      return;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      error_ = "unexpected argument " + Quoted(arg) + "; the output file is given with -o FILE";
      return;
    }
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    using Handler = void (ArgumentReader::*)(std::string_view);
    struct ValueOption {
      const char* name;
      const char* allowed;
      Handler handler;
    };
    static constexpr std::array<ValueOption, 13> kOptions{{
        {"--sruthi", kSruthiAllowed, &ArgumentReader::SetSruthi},
        {"--instrument", kInstrumentAllowed, &ArgumentReader::SetInstrument},
        {"--note", kNoteAllowed, &ArgumentReader::SetNote},
        {"--duration", kDurationAllowed, &ArgumentReader::SetDuration},
        {"--drone", kDroneAllowed, &ArgumentReader::SetDrone},
        {"--seconds", kSecondsAllowed, &ArgumentReader::SetSeconds},
        {"--sa", kSaAllowed, &ArgumentReader::SetSa},
        {"--cents", kCentsAllowed, &ArgumentReader::SetCents},
        {"--tuning", kTuningAllowed, &ArgumentReader::SetTuning},
        {"--cycle-seconds", kCycleAllowed, &ArgumentReader::SetCycleSeconds},
        {"--jawari", kJawariAllowed, &ArgumentReader::SetJawari},
        {"-o", "a file name", &ArgumentReader::SetOutput},
        {"--output", "a file name", &ArgumentReader::SetOutput},
    }};
    for (const ValueOption& option : kOptions) {
      if (name != option.name) continue;
      if (!inlineValue) {
        if (index_ + 1 >= args_.size()) {
          error_ = std::string(option.name) + " needs a value: " + option.allowed;
          return;
        }
        inlineValue = args_[++index_];
      }
      (this->*option.handler)(*inlineValue);
      return;
    }
    error_ = "unknown option " + Quoted(name) + "; see nadavex-render --help";
  }

  void Refuse(const char* option, const char* allowed, std::string_view value) {
    error_ = std::string(option) + " must be " + allowed + ", not " + Quoted(value);
  }

  void SetSruthi(std::string_view value) {
    if (auto sruthi = Lookup(value, kSruthiNames)) {
      request_.sruthi = *sruthi;
    } else {
      Refuse("--sruthi", kSruthiAllowed, value);
    }
  }

  void SetInstrument(std::string_view value) {
    if (auto instrument = Lookup(value, kInstrumentNames)) {
      request_.instrument = *instrument;
    } else {
      Refuse("--instrument", kInstrumentAllowed, value);
    }
  }

  void SetNote(std::string_view value) {
    noteGiven_ = true;
    if (auto name = Lookup(value, kNoteNames)) {
      request_.note = {true, *name, 0.0f};
      return;
    }
    const std::optional<double> hz = ParseNumber(value);
    if (!hz || *hz < kLowestNoteHz || *hz > kHighestNoteHz) {
      Refuse("--note", kNoteAllowed, value);
      return;
    }
    // The tuning state holds frequencies in single precision.
    request_.note = {false, NamedNote::kSa, static_cast<float>(*hz)};
  }

  void SetDuration(std::string_view value) {
    durationGiven_ = true;
    const std::optional<int32_t> cs = ParseWhole(value);
    if (!cs || *cs < 1 || *cs > kLongestNoteCs) {
      Refuse("--duration", kDurationAllowed, value);
      return;
    }
    request_.durationCs = static_cast<int16_t>(*cs);
  }

  void SetDrone(std::string_view value) {
    droneGiven_ = true;
    if (auto drone = Lookup(value, kDroneNames)) {
      request_.drone = *drone;
    } else {
      Refuse("--drone", kDroneAllowed, value);
    }
  }

  void SetSeconds(std::string_view value) {
    secondsGiven_ = true;
    const std::optional<double> seconds = ParseNumber(value);
    // Whole centiseconds, the unit of the drone's script; the bound keeps
    // the product exact before rounding.
    const double cs = seconds ? std::round(*seconds * 100.0) : 0.0;
    if (!seconds || cs < 1.0 || cs > kLongestTamburaCs) {
      Refuse("--seconds", kSecondsAllowed, value);
      return;
    }
    request_.tamburaCs = static_cast<int32_t>(cs);
  }

  void SetSa(std::string_view value) {
    saGiven_ = true;
    const std::optional<double> hz = ParseNumber(value);
    if (!hz || *hz < kLowestTamburaSaHz || *hz > kHighestTamburaSaHz) {
      Refuse("--sa", kSaAllowed, value);
      return;
    }
    request_.tamburaSaHz = *hz;
  }

  void SetCents(std::string_view value) {
    centsGiven_ = true;
    const std::optional<double> cents = ParseNumber(value);
    if (!cents || std::abs(*cents) > kMostTamburaCents) {
      Refuse("--cents", kCentsAllowed, value);
      return;
    }
    request_.tamburaCents = *cents;
  }

  // The living drone's setup.
  void SetTuning(std::string_view value) {
    setupGiven_ = "--tuning";
    static constexpr std::array<std::pair<std::string_view, sounds::TamburaTuning>, 3> kTunings{
        {{"pa", sounds::TamburaTuning::kPa},
         {"ma", sounds::TamburaTuning::kMa},
         {"ni", sounds::TamburaTuning::kNi}}};
    for (const auto& [name, tuning] : kTunings) {
      if (value == name) {
        request_.tamburaSetup.tuning = tuning;
        return;
      }
    }
    Refuse("--tuning", kTuningAllowed, value);
  }

  void SetCycleSeconds(std::string_view value) {
    setupGiven_ = "--cycle-seconds";
    const std::optional<double> seconds = ParseNumber(value);
    if (!seconds || *seconds < sounds::TamburaSetup::kShortestCycleSeconds ||
        *seconds > sounds::TamburaSetup::kLongestCycleSeconds) {
      Refuse("--cycle-seconds", kCycleAllowed, value);
      return;
    }
    request_.tamburaSetup.cycleSeconds = *seconds;
  }

  void SetJawari(std::string_view value) {
    setupGiven_ = "--jawari";
    const std::optional<int32_t> jawari = ParseWhole(value);
    if (!jawari || *jawari < 0 || *jawari > 100) {
      Refuse("--jawari", kJawariAllowed, value);
      return;
    }
    request_.tamburaSetup.jawari = *jawari;
  }

  void SetOutput(std::string_view value) {
    if (value.empty()) {
      error_ = "-o needs a file name";
      return;
    }
    // One render, one output: a second -o is more likely a slip than a choice.
    if (!request_.outputPath.empty()) {
      error_ = "-o is given twice; give one output file";
      return;
    }
    request_.outputPath = std::string(value);
  }

  void CheckCombination() {
    if (request_.mode == RenderMode::kTambura) {
      const char* noteOnly = noteGiven_       ? "--note"
                             : durationGiven_ ? "--duration"
                             : droneGiven_    ? "--drone"
                                              : nullptr;
      if (noteOnly != nullptr) {
        error_ = std::string(noteOnly) +
                 " is for a note, not for --tambura; the drone's length is --seconds";
        return;
      }
      if (saGiven_) {
        const double tuned = request_.tamburaSaHz * std::pow(2.0, request_.tamburaCents / 1200.0);
        if (tuned < kLowestTamburaSaHz || tuned > kHighestTamburaSaHz) {
          char hz[32];
          std::snprintf(hz, sizeof hz, "%.1f", tuned);
          error_ = std::string("--sa with --cents gives ") + hz +
                   " Hz; the drone's Sa must be from 60 to 400 Hz";
          return;
        }
      }
    } else if (secondsGiven_) {
      error_ = "--seconds is for --tambura; a note's length is --duration in centiseconds";
      return;
    } else if (setupGiven_ != nullptr) {
      error_ = std::string(setupGiven_) + " is for --tambura";
      return;
    } else if (saGiven_ || centsGiven_) {
      error_ = std::string(saGiven_ ? "--sa" : "--cents") +
               " is for --tambura; a note's Sa is chosen with --sruthi";
      return;
    }
    if (request_.outputPath.empty()) error_ = "no output file: give -o FILE.wav";
  }

  std::span<const std::string_view> args_;
  std::size_t index_ = 0;
  RenderRequest request_;
  std::string error_;
  bool noteGiven_ = false;
  bool durationGiven_ = false;
  bool droneGiven_ = false;
  bool secondsGiven_ = false;
  bool saGiven_ = false;
  bool centsGiven_ = false;
  const char* setupGiven_ = nullptr;  // the last of the living drone's options given
};

}  // namespace

ParsedCommand ParseRenderArguments(std::span<const std::string_view> args) {
  return ArgumentReader(args).Read();
}

std::string UsageText() {
  return R"(Usage: nadavex-render [options] -o FILE.wav
       nadavex-render --tambura [--sruthi S] [--seconds SECONDS] [--sa HZ]
                      [--cents C] [--tuning T] [--cycle-seconds S]
                      [--jawari J] -o FILE.wav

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
                    that never repeats itself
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

  -o, --output FILE the WAV file to write: a file is replaced when it is
                    complete, a device, FIFO or socket written in place;
                    - is standard output (a pipe will do)
  -h, --help        show this text
  --version         show the version

Examples:
  nadavex-render --sruthi E --instrument veena --note pa --drone medium -o pa.wav
  nadavex-render --tambura --sruthi D --seconds 600 -o drone.wav
  nadavex-render --tambura --sa 138.6 --cents -12 --seconds 900 -o c-sharp.wav

Exit status: 0 written, 1 render or write failed, 2 bad arguments (or an
output that is one of the renderer's own files).

Report problems in the project's issue tracker, in the project's repository.
)";
}

}  // namespace nadavex::render
