#include "render_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "music/cents.h"
#include "project_address.h"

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

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether `text` is a number as people write it: an optional sign, digits,
// and, when `point` is given, an optional `point` with more digits ("+5",
// "-7.5", ".5"). Exponents, hex, inf and nan are not numbers here.
bool IsPlainNumber(std::string_view text, char point) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  if (point != '\0' && i < text.size() && text[i] == point) {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
  }
  return digits > 0 && i == text.size();
}

// Reads a number whose form IsPlainNumber has checked; from_chars takes no
// leading '+'.
template <typename T>
std::optional<T> ReadPlainNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (!IsPlainNumber(text, '.')) return std::nullopt;
  const std::optional<double> value = ReadPlainNumber<double>(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseWhole(std::string_view text) {
  if (!IsPlainNumber(text, '\0')) return std::nullopt;
  return ReadPlainNumber<int32_t>(text);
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

// Each option's value into the request; false refuses the value.
bool SetSruthi(RenderRequest& request, std::string_view value) {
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
  if (auto name = Lookup(value, kNoteNames)) {
    request.note = {true, *name, 0.0f};
    return true;
  }
  const std::optional<double> hz = ParseDecimal(value);
  if (!hz || *hz < kLowestNoteHz || *hz > kHighestNoteHz) return false;
  // The tuning state holds frequencies in single precision.
  request.note = {false, NamedNote::kSa, static_cast<float>(*hz)};
  return true;
}

bool SetDuration(RenderRequest& request, std::string_view value) {
  const std::optional<int32_t> cs = ParseWhole(value);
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
  if (!hz || *hz < kLowestTamburaSaHz || *hz > kHighestTamburaSaHz) return false;
  request.tamburaSaHz = *hz;
  return true;
}

bool SetCents(RenderRequest& request, std::string_view value) {
  const std::optional<double> cents = ParseDecimal(value);
  if (!cents || std::abs(*cents) > kMostTamburaCents) return false;
  request.tamburaCents = *cents;
  return true;
}

bool SetOutput(RenderRequest& request, std::string_view value) {
  request.outputPath = std::string(value);
  return true;
}

// Which render an option belongs to.
enum class Scope { kBoth, kNote, kTambura };

struct Option {
  const char* name;
  const char* alias = nullptr;  // a short form of the same option
  // What the value may be, for messages; null for an option without a value.
  const char* allowed = nullptr;
  bool (*set)(RenderRequest&, std::string_view) = nullptr;
  Scope scope = Scope::kBoth;
  // For an option of one render only: what to use in the other one.
  const char* otherwise = nullptr;
  // The value is a decimal number: a comma for the point gets advice.
  bool decimal = false;
};

constexpr const char* kDroneLength = "the drone's length is --seconds";
constexpr const char* kNoteSa = "a note's Sa is chosen with --sruthi";

// Every option, in the order of the usage text.
constexpr std::array<Option, 10> kOptions{{
    {.name = "--sruthi", .allowed = "C, D, E, F or G", .set = SetSruthi},
    {.name = "--instrument",
     .allowed = "veena or flute",
     .set = SetInstrument,
     .scope = Scope::kNote,
     .otherwise = "the tambura has a sound of its own"},
    {.name = "--note",
     .allowed = "sa, ga, ma, pa, upper-sa or a frequency in Hz from 1 to 5000",
     .set = SetNote,
     .scope = Scope::kNote,
     .otherwise = kDroneLength,
     .decimal = true},
    {.name = "--duration",
     .allowed = "a whole number of centiseconds from 1 to 32767",
     .set = SetDuration,
     .scope = Scope::kNote,
     .otherwise = kDroneLength},
    {.name = "--drone",
     .allowed = "off, medium or high",
     .set = SetDrone,
     .scope = Scope::kNote,
     .otherwise = kDroneLength},
    {.name = "--tambura", .set = SetTambura},
    {.name = "--seconds",
     .allowed = "a number of seconds from 0.01 to 86400",
     .set = SetSeconds,
     .scope = Scope::kTambura,
     .otherwise = "a note's length is --duration in centiseconds",
     .decimal = true},
    {.name = "--sa",
     .allowed = "a frequency in Hz from 60 to 400",
     .set = SetSa,
     .scope = Scope::kTambura,
     .otherwise = kNoteSa,
     .decimal = true},
    {.name = "--cents",
     .allowed = "a number of cents from -50 to 50",
     .set = SetCents,
     .scope = Scope::kTambura,
     .otherwise = kNoteSa,
     .decimal = true},
    {.name = "--output", .alias = "-o", .allowed = "a file name", .set = SetOutput},
}};

constexpr std::size_t IndexOf(std::string_view name) {
  std::size_t i = 0;
  while (i < kOptions.size() && name != kOptions[i].name) ++i;
  return i;
}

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
    if (arg.size() < 2 || arg[0] != '-') {
      error_ = "unexpected argument " + Quoted(arg) + "; the output file is given with -o FILE";
      return;
    }
    std::string_view name = arg;
    std::optional<std::string_view> value;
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
    given_[i] = true;
    if (option.allowed == nullptr) {
      if (value) {
        error_ = std::string(name) + " takes no value";
      } else {
        option.set(request_, {});
      }
      return;
    }
    if (!value && index_ + 1 < args_.size()) value = args_[++index_];
    if (!value || value->empty()) {
      error_ = std::string(name) + " needs a value: " + option.allowed;
    } else if (!option.set(request_, *value)) {
      Refuse(option, *value);
    }
  }

  void Refuse(const Option& option, std::string_view value) {
    error_ = std::string(option.name) + " must be " + option.allowed + ", not " + Quoted(value);
    if (option.decimal && value.find(',') != std::string_view::npos && IsPlainNumber(value, ',')) {
      error_ += "; use a decimal point";
    }
  }

  void CheckCombination() {
    const bool tambura = request_.mode == RenderMode::kTambura;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
      const Option& option = kOptions[i];
      if (!given_[i] || option.scope == Scope::kBoth) continue;
      if (tambura && option.scope == Scope::kNote) {
        error_ =
            std::string(option.name) + " is for a note, not for --tambura; " + option.otherwise;
        return;
      }
      if (!tambura && option.scope == Scope::kTambura) {
        error_ = std::string(option.name) + " is for --tambura; " + option.otherwise;
        return;
      }
    }
    if (tambura && given_[IndexOf("--sa")]) {
      const double tuned = request_.tamburaSaHz * music::RatioOfCents(request_.tamburaCents);
      if (tuned < kLowestTamburaSaHz || tuned > kHighestTamburaSaHz) {
        char hz[32];
        std::snprintf(hz, sizeof hz, "%.1f", tuned);
        error_ = std::string("--sa with --cents gives ") + hz +
                 " Hz; the drone's Sa must be from 60 to 400 Hz";
        return;
      }
    }
    if (request_.outputPath.empty()) error_ = "no output file: give -o FILE.wav";
  }

  std::span<const std::string_view> args_;
  std::size_t index_ = 0;
  RenderRequest request_;
  std::string error_;
  std::array<bool, kOptions.size()> given_{};
};

}  // namespace

ParsedCommand ParseRenderArguments(std::span<const std::string_view> args) {
  return ArgumentReader(args).Read();
}

std::string UsageText() {
  return R"(Usage: nadavex-render [options] -o FILE.wav
       nadavex-render --tambura [--sruthi S] [--seconds SECONDS] [--sa HZ]
                      [--cents C] -o FILE.wav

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

  -o, --output FILE the WAV file to write: a file is replaced when it is
                    complete, a device, FIFO or socket written in place;
                    - is standard output (a pipe will do)
  -h, --help        show this text
  --version         show the version

Examples:
  nadavex-render --sruthi E --instrument veena --note pa --drone medium -o pa.wav
  nadavex-render --tambura --sruthi D --seconds 600 -o drone.wav
  nadavex-render --tambura --sa 138.6 --cents -12 --seconds 900 -o c-sharp.wav

Each option may be given once. Numbers are written plainly, with a decimal
point: 2.5, +5, -12 (no exponents).

Exit status: 0 written, 1 render or write failed, 2 bad arguments (or an
output that is one of the renderer's own files).

Report problems: )" +
         std::string(IssueTrackerAddress()) + "\n";
}

}  // namespace nadavex::render
