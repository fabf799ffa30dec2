// nadavex-listen: writes the sound of a data file as a standard WAV file
// that any player opens.
//   note veena|flute HZ [CENTISECONDS] OUT.wav
//       one note through the real library, with the play driver's script:
//       the lead-in rest, one note of one point (HZ x 10, CENTISECONDS,
//       default 150), end of phrase, end of script
//   table FILE.tbn SET STAGE [HZ [SECONDS]] OUT.wav
//       one table stage looped at HZ (default 220) for SECONDS (default 1)
//   drone FILE.wav [CYCLES] OUT.wav
//       the drone's loop repeated CYCLES times (default 3), seams included
// Options before the command: --data FOLDER (where bare file names are
// found, default "."), --drone FILE.wav and --weight W (the drone mixed
// under a note, default none at weight 0).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gamasynth.h"
#include "sound/sound_constants.h"
#include "sound/wav_file.h"
#include "sounds/flute_design.h"
#include "sounds/generate_sounds.h"
#include "sounds/tbn_file.h"
#include "sounds/veena_ranges.h"

namespace nadavex::sounds {
namespace {

// The length of a note when none is given: what the play buttons play.
constexpr double kDefaultNoteCs = 150;

struct Options {
  std::string data = ".";
  std::string drone = kSilenceFile;
  int weight = 0;
  std::vector<std::string> args;  // the command and its arguments
};

std::string InData(const Options& o, const std::string& name) {
  return name.find('/') == std::string::npos ? o.data + "/" + name : name;
}

bool ToNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

int Usage() {
  std::fprintf(stderr,
               "usage: nadavex-listen [--data FOLDER] [--drone FILE.wav] [--weight W] COMMAND\n"
               "  note veena|flute HZ [CENTISECONDS] OUT.wav\n"
               "  table FILE.tbn SET STAGE [HZ [SECONDS]] OUT.wav\n"
               "  drone FILE.wav [CYCLES] OUT.wav\n");
  return 2;
}

bool Write(const std::string& path, const std::vector<std::int16_t>& samples) {
  std::string error;
  if (!WriteWav16Mono(path, samples, kSampleRate, &error)) {
    std::fprintf(stderr, "nadavex-listen: %s\n", error.c_str());
    return false;
  }
  return true;
}

int RunNote(const Options& o) {
  const auto& a = o.args;
  if (a.size() < 4 || a.size() > 5 || (a[1] != "veena" && a[1] != "flute")) return Usage();
  double hz = 0, centiseconds = kDefaultNoteCs;
  if (!ToNumber(a[2], hz) || (a.size() == 5 && !ToNumber(a[3], centiseconds)) || hz <= 0 ||
      hz > 20000 || centiseconds < 1 || centiseconds > 440) {
    std::fprintf(stderr, "nadavex-listen: HZ must be 0-20000 and CENTISECONDS 1-440\n");
    return 2;
  }
  if (o.weight < GAMASYNTH_MIN_WEIGHT || o.weight > GAMASYNTH_MAX_WEIGHT) {
    std::fprintf(stderr, "nadavex-listen: the drone weight is 0 to 20\n");
    return 2;
  }
  const bool veena = a[1] == "veena";
  const int instrument = veena ? GAMASYNTH_INSTRUMENT_VEENA : GAMASYNTH_INSTRUMENT_FLUTE;
  const auto f = static_cast<float>(hz);
  std::vector<std::int16_t> drone(GAMASYNTH_DRONE_MAX_BYTES / 2, 0);
  const std::int32_t code = rdtbsrbn16(
      InData(o, veena ? kVeenaTableFile : kFluteTableFile).c_str(), InData(o, o.drone).c_str(),
      reinterpret_cast<std::uint8_t*>(drone.data()), instrument, 0);
  if (code != 0) {
    std::fprintf(stderr, "nadavex-listen: the library could not load the files (code %d)\n", code);
    return 1;
  }
  const std::int32_t script[] = {
      GAMASYNTH_REST,
      kLeadInCs,
      GAMASYNTH_NOTE(1),
      veena ? VeenaTableSet(f) : kFluteSetPlayed,
      static_cast<std::int32_t>(std::nearbyint(static_cast<double>(f) * 10.0)),
      static_cast<std::int32_t>(centiseconds),
      GAMASYNTH_PHRASE_END,
      GAMASYNTH_SCRIPT_END};
  std::vector<std::int16_t> out(GAMASYNTH_PLAY_BUFFER_BYTES / 2, 0);
  const std::int32_t count = dwrbin32(script, out.data(), GAMASYNTH_PLAY_BUDGET_BYTES, drone.data(),
                                      kSampleRate, instrument, o.weight, 0);
  if (count < 0) {
    std::fprintf(stderr, "nadavex-listen: the library could not render the note (code %d)\n",
                 count);
    return 1;
  }
  out.resize(static_cast<std::size_t>(count));
  return Write(a.back(), out) ? 0 : 1;
}

int RunTable(const Options& o) {
  const auto& a = o.args;
  if (a.size() < 5 || a.size() > 7) return Usage();
  double set = 0, stage = 0, hz = 220, seconds = 1;
  if (!ToNumber(a[2], set) || !ToNumber(a[3], stage) || (a.size() >= 6 && !ToNumber(a[4], hz)) ||
      (a.size() == 7 && !ToNumber(a[5], seconds)) || hz <= 0 || hz > 20000 || seconds <= 0 ||
      seconds > 60) {
    return Usage();
  }
  const auto file = ReadTbn(InData(o, a[1]), kTableSets);
  if (!file) {
    std::fprintf(stderr, "nadavex-listen: %s is not a wave-table file of 11 sets\n", a[1].c_str());
    return 1;
  }
  if (set < 0 || set >= static_cast<double>(file->sets.size()) || set != std::floor(set)) {
    return Usage();
  }
  const TableSet& s = file->sets[static_cast<std::size_t>(set)];
  if (stage < 0 || stage >= static_cast<double>(s.stages.size()) || stage != std::floor(stage) ||
      s.stages[static_cast<std::size_t>(stage)].empty()) {
    return Usage();
  }
  const Table& t = s.stages[static_cast<std::size_t>(stage)];
  const double length = static_cast<double>(t.size());
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kSampleRate));
  // Read as the renderer does: linear interpolation between table samples.
  for (std::size_t n = 0; n < out.size(); ++n) {
    const double phase = std::fmod(static_cast<double>(n) * hz * length / kSampleRate, length);
    const auto i = static_cast<std::size_t>(phase) % t.size();
    const std::size_t next = (i + 1) % t.size();
    const double frac = phase - std::floor(phase);
    out[n] = static_cast<std::int16_t>(t[i] + (t[next] - t[i]) * frac);
  }
  return Write(a.back(), out) ? 0 : 1;
}

int RunDrone(const Options& o) {
  const auto& a = o.args;
  if (a.size() < 3 || a.size() > 4) return Usage();
  double cycles = 3;
  if (a.size() == 4 && (!ToNumber(a[2], cycles) || cycles < 1 || cycles > 100)) return Usage();
  const auto wav = ReadWav16Mono(InData(o, a[1]));
  if (!wav || wav->samples.empty()) {
    std::fprintf(stderr, "nadavex-listen: %s is not a 16-bit mono wave file\n", a[1].c_str());
    return 1;
  }
  std::vector<std::int16_t> out;
  for (int c = 0; c < static_cast<int>(cycles); ++c) {
    out.insert(out.end(), wav->samples.begin(), wav->samples.end());
  }
  return Write(a.back(), out) ? 0 : 1;
}

}  // namespace
}  // namespace nadavex::sounds

int main(int argc, char** argv) {
  using namespace nadavex::sounds;
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--data" || arg == "--drone" || arg == "--weight") && i + 1 < argc) {
      const std::string value = argv[++i];
      double w = 0;
      if (arg == "--data") o.data = value;
      if (arg == "--drone") o.drone = value;
      if (arg == "--weight") {
        if (!ToNumber(value, w) || w != std::floor(w) || w < GAMASYNTH_MIN_WEIGHT ||
            w > GAMASYNTH_MAX_WEIGHT) {
          return Usage();
        }
        o.weight = static_cast<int>(w);
      }
    } else {
      o.args.push_back(arg);
    }
  }
  if (o.args.empty()) return Usage();
  if (o.args[0] == "note") return RunNote(o);
  if (o.args[0] == "table") return RunTable(o);
  if (o.args[0] == "drone") return RunDrone(o);
  return Usage();
}
