// Gamasynth: the wave-table loader (rdtbsrbn16) and the note-script renderer
// (dwrbin32), with the fixed store they share.
//
// Exactness matters here: the numeric steps (32-bit integer divisions,
// single-precision roundings, double intermediates, their order) are part of
// the sound and are reproduced one for one. The library target is compiled
// with -ffp-contract=off so that no multiply-add is fused. The rules:
// - Durations become samples as rate x centiseconds / 100 in 32-bit
//   integers, each segment of a note truncated on its own; a glide's sample
//   count is centiseconds x rate / 100 in double, truncated.
// - gain = level / 9 in single precision.
// - Steady part: increment = table length x frequency / rate / 10 in double,
//   rounded once to single; the phase starts at 0, adds the increment before
//   each sample and is rounded to single after every addition.
// - Glide: step = (next frequency - frequency) / glide samples in double,
//   rounded to single; the frequency adds the step in single precision before
//   each sample; the phase adds table length x frequency / rate / 10, worked
//   out in double, and only the sum is rounded to single.
// - Table read: index = whole phase mod table length, and the next index
//   after it; value = a + (b - a) x fraction in double, truncated toward
//   zero, from this stage's table and from the next stage's.
// - blend = (next value - value) x samples into the stage / stage length,
//   the product exact, the division truncating toward zero.
// - A note sample is (10 x (value + blend) x gain + weight x drone sample)
//   / (weight + 10) in double, truncated to 32 bits, its low 16 bits stored;
//   a rest sample is weight x drone sample / (weight + 10) in integers.
#include "gamasynth.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------------------
// The store. Every item is static data: loading the library needs no work.

int16_t wtb[GAMASYNTH_SETS][GAMASYNTH_STAGES][GAMASYNTH_TABLE_LEN];
int32_t numtb;
int32_t srlen;
int32_t tblsize[GAMASYNTH_TBLSIZE_ENTRIES];
// Instrument 2 has a one-set file; the others fill the whole store.
int32_t freqdim[GAMASYNTH_INSTRUMENTS] = {GAMASYNTH_SETS, GAMASYNTH_SETS, 1, GAMASYNTH_SETS,
                                          GAMASYNTH_SETS};
int32_t freq[GAMASYNTH_MAX_POINTS];
int32_t dur[GAMASYNTH_MAX_POINTS];
int32_t trans[GAMASYNTH_MAX_POINTS];
int32_t sampstdur[GAMASYNTH_MAX_POINTS];
int32_t sampsttr[GAMASYNTH_MAX_POINTS];
int32_t sampsttbl[GAMASYNTH_STAGE_ENTRIES];
int32_t sampstdif[GAMASYNTH_STAGE_ENTRIES];
int32_t datapos;
uint8_t msg[GAMASYNTH_MSG_BYTES];

namespace {

// Drone read position in samples. Carries over from one render to the next
// (and across loads) so that successive plays continue the recording.
int32_t srcnt = 0;

gamasynth_message_handler messageHandler = nullptr;

constexpr int32_t kMaxStages = GAMASYNTH_STAGES;
constexpr int32_t kMaxPoints = GAMASYNTH_MAX_POINTS;
// The highest set a note word may name.
constexpr int32_t kLastSet = GAMASYNTH_SETS - 1;

// Shows one diagnostic box: through the installed handler, or on stderr.
__attribute__((format(printf, 2, 3))) void showBox(const char* title, const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  // va_start above starts the list; the analyser does not follow it here.
  std::vsnprintf(text, sizeof text, format, args);  // NOLINT(clang-analyzer-valist.Uninitialized)
  va_end(args);
  if (messageHandler != nullptr) {
    messageHandler(text, title);
  } else {
    std::fprintf(stderr, "%s: %s\n", title, text);
  }
}

// ---------------------------------------------------------------------------
// Loader

// Closes a stream on every return path.
class InputFile {
 public:
  explicit InputFile(const char* path) {
    if (path == nullptr) return;
    // Opened without blocking, so that a FIFO of that name cannot stall the
    // load, and refused unless it is a regular file: a FIFO, a device or a
    // folder counts as a file that cannot be opened.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) ::close(fd);
  }
  ~InputFile() { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool isOpen() const { return file_ != nullptr; }

  void close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }

  // Length of the open file in bytes, capped to what a 32-bit count holds;
  // -1 when it cannot be obtained.
  int32_t length() {
    struct stat info;
    if (fstat(fileno(file_), &info) != 0 || info.st_size < 0) return -1;
    if (!S_ISREG(info.st_mode)) return -1;
    return info.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(info.st_size);
  }

  bool seek(long offset) { return std::fseek(file_, offset, SEEK_SET) == 0; }

  // Next byte 0-255, or -1 at the end of the file or on a read error.
  int readByte() {
    const int c = std::fgetc(file_);
    return c == EOF ? -1 : c;
  }

  // A 16-bit field, low byte first; false when the file ends inside it.
  bool readWord(uint16_t& value) {
    const int lo = readByte();
    if (lo < 0) return false;
    const int hi = readByte();
    if (hi < 0) return false;
    value = static_cast<uint16_t>(lo + 256 * hi);
    return true;
  }

 private:
  FILE* file_ = nullptr;
};

// Copies the drone's data bytes into the caller's buffer. Returns 0 or a code.
int32_t loadDrone(InputFile& drone, uint8_t* droneBuf, int32_t debug) {
  srlen = drone.length() - GAMASYNTH_DRONE_HEADER_BYTES;
  if (debug != 0) showBox("", "srlen %d", srlen);
  if (srlen < GAMASYNTH_DRONE_MIN_BYTES) {
    showBox(" ", "SrFile Err,");
    return GAMASYNTH_ERR_DRONE_SHORT;
  }
  // The caller's buffer has no size argument; the program's holds
  // GAMASYNTH_DRONE_BUFFER_BYTES, so anything longer is refused before a
  // byte is copied.
  if (srlen > GAMASYNTH_DRONE_MAX_BYTES) {
    showBox(" ", "SrFile Err,");
    return GAMASYNTH_ERR_DRONE_LONG;
  }
  if (drone.seek(GAMASYNTH_DRONE_HEADER_BYTES)) {
    const int64_t firstShown = static_cast<int64_t>(debug) + 1;
    const int64_t lastShown = static_cast<int64_t>(debug) + 4;
    for (int32_t p = 0; p < srlen; ++p) {
      const int byte = drone.readByte();
      if (byte < 0) break;
      droneBuf[p] = static_cast<uint8_t>(byte);
      if (debug != 0 && p >= firstShown && p <= lastShown) {
        showBox("", "srpos %d,SRDAT %u", p, static_cast<unsigned>(droneBuf[p]));
      }
    }
  }
  drone.close();
  srlen /= 2;  // from here on a sample count; an odd last byte is not counted
  return GAMASYNTH_LOAD_OK;
}

// Reads the table-stage count and the sets. Returns 0 or a code.
int32_t loadTables(InputFile& tables, int32_t sets, int32_t debug) {
  uint16_t word = 0;
  if (!tables.readWord(word)) return GAMASYNTH_ERR_TABLE_TRUNCATED;
  numtb = word;
  // The store holds six stages per set, so 7 to 11 are refused as well.
  if (numtb <= 1 || numtb > kMaxStages) {
    showBox("", "numtb %d", numtb);
    return numtb <= 1 ? GAMASYNTH_ERR_STAGES_LOW : GAMASYNTH_ERR_STAGES_HIGH;
  }
  const int32_t stages = numtb;
  int32_t size = 0;
  for (int32_t j = 0; j < sets; ++j) {
    if (!tables.readWord(word)) return GAMASYNTH_ERR_TABLE_TRUNCATED;
    size = word;
    if (size > GAMASYNTH_TABLE_LEN) {
      tblsize[j] = size;
      return GAMASYNTH_ERR_TABLE_SIZE;
    }
    // A set goes into the store only once it has been read in full, so a
    // file that ends inside it leaves the set as it was.
    int16_t set[kMaxStages][GAMASYNTH_TABLE_LEN];
    for (int32_t k = 0; k < stages; ++k) {
      for (int32_t l = 0; l < size; ++l) {
        if (!tables.readWord(word)) return GAMASYNTH_ERR_TABLE_TRUNCATED;
        set[k][l] = static_cast<int16_t>(word);
      }
    }
    tblsize[j] = size;
    for (int32_t k = 0; k < stages; ++k) {
      for (int32_t l = 0; l < size; ++l) wtb[j][k][l] = set[k][l];
    }
  }
  if (debug != 0) showBox("", "m %d, k %d, j%d", sets, size, stages);
  return GAMASYNTH_LOAD_OK;
}

// ---------------------------------------------------------------------------
// Renderer

// Stage starts in centiseconds for instruments 0 and 1, and for instrument 2.
constexpr int32_t kStageStartsCs[2][kMaxStages] = {{0, 12, 80, 130, 220, 400},
                                                   {0, 15, 50, 100, 180, 280}};

// (rate x centiseconds) / 100, or false when the product leaves 32 bits.
bool samplesFor(int32_t rate, int64_t centiseconds, int32_t& samples) {
  if (centiseconds > INT32_MAX || centiseconds < INT32_MIN) return false;
  const int64_t product = static_cast<int64_t>(rate) * centiseconds;
  if (product > INT32_MAX || product < INT32_MIN) return false;
  samples = static_cast<int32_t>(product) / 100;
  return true;
}

int32_t wrappingDifference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// What one render call works with. The store values it relies on for
// memory safety are copied once, so a message handler that writes the store
// mid-call cannot push a read out of bounds.
struct Render {
  const int32_t* script;
  int32_t pos;  // working copy of datapos
  int16_t* out;
  int32_t maxsamp;
  int32_t samppos;
  const int16_t* drone;
  int32_t droneLen;  // srlen at the start of the call
  int32_t dronePos;  // working copy of srcnt
  int32_t droneWeight;
  double mixDivisor;
  int32_t rate;
  int32_t instrument;
  int32_t stages;  // numtb
  int32_t debug;
  int32_t callStageStart[kMaxStages];

  void publish() {
    datapos = pos;
    srcnt = dronePos;
  }

  int32_t droneSample() {
    if (dronePos >= droneLen) dronePos = 0;  // a shorter drone was loaded since
    return drone[dronePos];
  }

  void advanceDrone() {
    if (++dronePos >= droneLen) dronePos = 0;
  }
};

// One note being rendered.
struct Note {
  const int16_t (*tables)[GAMASYNTH_TABLE_LEN];  // the set's stages
  int32_t tlen;
  float gain;
  int32_t points;
  int32_t freq[kMaxPoints];
  int32_t steadyStart[kMaxPoints];  // sampstdur
  int32_t glideStart[kMaxPoints];   // sampsttr
  int32_t stageStart[kMaxStages];
  int32_t stageLen[kMaxStages];
  int32_t silentAfter;  // last sample with sound (instruments 0-2)

  float phase;
  int32_t notecnt;

  // The stage and silence are constant while notecnt stays below spanEnd.
  int32_t spanEnd;
  int32_t stage;
  bool silent;
  bool shortSpan;  // the blend product fits 32 bits throughout the span
  int32_t spanStageStart;
  int32_t spanStageLen;
  // Table index as iphase - indexBase while iphase stays within one period.
  int32_t indexBase;
};

// Stage selection: the first start that lies ahead, less one.
void chooseSpan(const Render& r, Note& n) {
  const int32_t c = n.notecnt;
  const int32_t last = r.stages - 2;
  int32_t k = 0;
  while (k <= last && !(c < n.stageStart[k])) ++k;
  n.stage = k <= last ? k - 1 : last;
  // The stage can change only when notecnt reaches a start still ahead.
  int64_t end = INT64_MAX;
  for (int32_t j = 0; j <= last; ++j) {
    if (n.stageStart[j] > c && n.stageStart[j] < end) end = n.stageStart[j];
  }
  n.silent = c > n.silentAfter;
  if (!n.silent && static_cast<int64_t>(n.silentAfter) + 1 < end) {
    end = static_cast<int64_t>(n.silentAfter) + 1;
  }
  const int32_t noteEnd = n.glideStart[n.points - 1];
  n.spanEnd = end > noteEnd ? noteEnd : static_cast<int32_t>(end);
  if (n.spanEnd <= c) n.spanEnd = c + 1;  // at least this sample
  n.spanStageStart = n.stageStart[n.stage];
  n.spanStageLen = n.stageLen[n.stage];
  const int64_t maxOffset = static_cast<int64_t>(n.spanEnd) - 1 - n.spanStageStart;
  n.shortSpan = maxOffset >= 0 && maxOffset <= INT32_MAX / 65535;
}

// The note's value at the current phase and notecnt, before the mix.
inline int32_t noteValue(Note& n) {
  const float phase = n.phase;
  const int32_t tlen = n.tlen;
  int32_t idx;
  int32_t nxt;
  float frac;
  if (phase >= 0.0f && phase < 2147483648.0f) {
    const int32_t iphase = static_cast<int32_t>(phase);
    frac = phase - static_cast<float>(iphase);
    idx = iphase - n.indexBase;
    if (static_cast<uint32_t>(idx) >= static_cast<uint32_t>(tlen)) {
      idx = iphase % tlen;
      n.indexBase = iphase - idx;
    }
    nxt = idx + 1 == tlen ? 0 : idx + 1;
  } else {
    // Beyond the 32-bit range the phase is a whole number; below zero the
    // table is read backwards: idx is the truncated position folded into
    // the table, nxt its neighbour further from zero, frac the distance.
    const float whole = std::isfinite(phase) ? std::trunc(phase) : 0.0f;
    double folded = std::fmod(static_cast<double>(whole), static_cast<double>(tlen));
    if (folded < 0) folded += tlen;
    idx = folded >= 0 && folded < tlen ? static_cast<int32_t>(folded) : 0;
    frac = std::isfinite(phase) ? phase - whole : 0.0f;
    if (phase < 0.0f) {
      frac = -frac;
      nxt = idx == 0 ? tlen - 1 : idx - 1;
    } else {
      nxt = idx + 1 == tlen ? 0 : idx + 1;
    }
  }
  if (n.silent) return 0;
  const int16_t* cur = n.tables[n.stage];
  const int16_t* next = n.tables[n.stage + 1];
  const double f = frac;
  const int32_t a = cur[idx];
  const int32_t b = cur[nxt];
  const int32_t stval = static_cast<int32_t>(a + (b - a) * f);
  const int32_t na = next[idx];
  const int32_t nb = next[nxt];
  const int32_t nsval = static_cast<int32_t>(na + (nb - na) * f);
  const int32_t offset = n.notecnt - n.spanStageStart;
  int32_t blend;
  if (n.spanStageLen < 1) {
    blend = 0;  // unreachable for a valid note; keeps the division defined
  } else if (n.shortSpan) {
    blend = (nsval - stval) * offset / n.spanStageLen;
  } else {
    blend = static_cast<int32_t>(static_cast<int64_t>(nsval - stval) * offset / n.spanStageLen);
  }
  return stval + blend;
}

// Mixes a note value with the drone and stores the sample.
inline int16_t storeMixed(Render& r, const Note& n, int32_t value) {
  const int32_t droneTerm = r.droneWeight * r.droneSample();
  const double mixed = (static_cast<double>(10 * value) * static_cast<double>(n.gain) +
                        static_cast<double>(droneTerm)) /
                       r.mixDivisor;
  const int16_t sample = static_cast<int16_t>(static_cast<int32_t>(mixed));
  r.out[r.samppos] = sample;
  return sample;
}

// Steady part of pitch point i. Returns false when the buffer limit is hit.
bool renderSteady(Render& r, Note& n, int32_t i) {
  const float phinc = static_cast<float>(static_cast<double>(n.tlen) *
                                         static_cast<double>(n.freq[i]) / r.rate / 10.0);
  const int32_t end = n.glideStart[i];
  while (n.notecnt < end) {
    if (n.notecnt >= n.spanEnd) chooseSpan(r, n);
    n.phase = n.phase + phinc;
    const int16_t sample = storeMixed(r, n, noteValue(n));
    if (r.debug != 0) {
      r.publish();
      showBox("", "samppos %d,val %d,srcnt %d ", r.samppos, sample, r.dronePos);
    }
    r.advanceDrone();
    ++r.samppos;
    ++n.notecnt;
    if (r.samppos >= r.maxsamp) return false;
  }
  return true;
}

// Glide from pitch point i to i + 1. Returns false when the limit is hit.
bool renderGlide(Render& r, Note& n, int32_t i, int32_t glideCs) {
  const int32_t glsamp = static_cast<int32_t>(static_cast<double>(glideCs) * r.rate / 100);
  const int32_t end = n.steadyStart[i + 1];
  if (n.notecnt >= end || glsamp <= 0) return true;
  float glfreq = static_cast<float>(n.freq[i]);
  const double rise = static_cast<double>(static_cast<int64_t>(n.freq[i + 1]) - n.freq[i]);
  const float glstep = static_cast<float>(rise / glsamp);
  const double tlen = n.tlen;
  const double rate = r.rate;
  while (n.notecnt < end) {
    if (n.notecnt >= n.spanEnd) chooseSpan(r, n);
    glfreq = glfreq + glstep;
    n.phase = static_cast<float>(n.phase + tlen * glfreq / rate / 10.0);
    storeMixed(r, n, noteValue(n));
    ++n.notecnt;
    r.advanceDrone();
    ++r.samppos;
    if (r.samppos >= r.maxsamp) return false;
  }
  return true;
}

// A rest item: the drone alone. Returns false when the limit is passed.
bool renderRest(Render& r, int32_t restsamp) {
  const int32_t divisor = r.droneWeight + 10;
  while (restsamp > 0) {
    r.out[r.samppos] = static_cast<int16_t>(r.droneWeight * r.droneSample() / divisor);
    r.advanceDrone();
    --restsamp;
    ++r.samppos;
    if (r.samppos > r.maxsamp) return false;
  }
  return true;
}

// A note item of m pitch points, from its note word on. Returns 1 to go on
// with the next code, 0 when the call ends with samppos, or a negative code.
int32_t renderNote(Render& r, int32_t m) {
  Note n;
  const int32_t word = r.script[r.pos++];
  if (word < 0) return GAMASYNTH_ERR_NOTE_REFUSED;
  int32_t level = word / GAMASYNTH_LEVEL_STEP;
  const int32_t set = word % GAMASYNTH_LEVEL_STEP;
  if (level == 0 || level > GAMASYNTH_FULL_LEVEL) level = GAMASYNTH_FULL_LEVEL;
  n.gain = static_cast<float>(level) / static_cast<float>(GAMASYNTH_FULL_LEVEL);
  if (set > kLastSet) return -10 * set;
  n.tlen = tblsize[set];
  if (n.tlen < 1 || n.tlen > GAMASYNTH_TABLE_LEN) return GAMASYNTH_ERR_NOTE_REFUSED;
  n.tables = wtb[set];
  n.points = m;

  int32_t steadyCs[kMaxPoints];
  int32_t glideCs[kMaxPoints];
  int64_t totdur = 0;
  bool negative = false;
  for (int32_t i = 0; i < m; ++i) {
    n.freq[i] = freq[i] = r.script[r.pos++];
    steadyCs[i] = dur[i] = r.script[r.pos++];
    totdur += steadyCs[i];
    negative = negative || steadyCs[i] < 0;
    if (i < m - 1) {
      glideCs[i] = trans[i] = r.script[r.pos++];
      totdur += glideCs[i];
      negative = negative || glideCs[i] < 0;
    }
  }
  // Negative durations, or a note too long to count in 32 bits, break the
  // timing that the stage rule relies on: refused.
  int32_t totsamp = 0;
  if (negative || !samplesFor(r.rate, totdur, totsamp)) return GAMASYNTH_ERR_ARGUMENT;
  if (r.debug != 0) {
    r.publish();
    showBox("", "freq[0] %d,totdur %d", n.freq[0], static_cast<int32_t>(totdur));
  }

  // Segment starts; with durations not negative each lies within totsamp.
  n.steadyStart[0] = 0;
  for (int32_t i = 1; i < m; ++i) {
    n.glideStart[i - 1] = n.steadyStart[i - 1] + r.rate * steadyCs[i - 1] / 100;
    n.steadyStart[i] = n.glideStart[i - 1] + r.rate * glideCs[i - 1] / 100;
  }
  n.glideStart[m - 1] = n.steadyStart[m - 1] + r.rate * steadyCs[m - 1] / 100;
  for (int32_t i = 0; i < m; ++i) {
    sampstdur[i] = n.steadyStart[i];
    sampsttr[i] = n.glideStart[i];
  }

  if (r.instrument >= 3) {
    sampsttbl[0] = 0;
    sampsttbl[1] = r.rate / 20;
    sampsttbl[2] = totsamp - r.rate / 4;
    sampsttbl[3] = totsamp - r.rate / 10;
    sampsttbl[4] = totsamp;
    for (int32_t k = 0; k < 5; ++k) n.stageStart[k] = sampsttbl[k];
    // Stage 4 starts where the note ends; a sixth stage is never reached.
    n.stageStart[5] = sampsttbl[5];
    n.silentAfter = INT32_MAX;
  } else {
    for (int32_t k = 0; k < kMaxStages; ++k) n.stageStart[k] = r.callStageStart[k];
    n.silentAfter = n.stageStart[5];
  }
  for (int32_t k = 0; k + 1 < r.stages; ++k) {
    n.stageLen[k] = sampstdif[k] = wrappingDifference(n.stageStart[k + 1], n.stageStart[k]);
  }
  n.stageLen[r.stages - 1] = 0;
  if (r.debug != 0) {
    r.publish();
    showBox("", "totsamp %d", totsamp);
  }

  n.phase = 0.0f;
  n.notecnt = 0;
  n.spanEnd = 0;
  n.indexBase = 0;
  for (int32_t i = 0; i < m; ++i) {
    if (!renderSteady(r, n, i)) return 0;
    if (i < m - 1 && !renderGlide(r, n, i, glideCs[i])) return 0;
  }
  return r.samppos < r.maxsamp ? 1 : 0;
}

bool argumentsValid(const int32_t* script, const int16_t* outBuf, int32_t outBytes,
                    const int16_t* droneBuf, int32_t rate, int32_t instrument,
                    int32_t droneWeight) {
  if (script == nullptr || outBuf == nullptr || droneBuf == nullptr) return false;
  if (outBytes < 0 || rate < GAMASYNTH_MIN_RATE) return false;
  if (instrument < GAMASYNTH_INSTRUMENT_MIN || instrument > GAMASYNTH_INSTRUMENT_MAX) return false;
  if (droneWeight < GAMASYNTH_MIN_WEIGHT || droneWeight > GAMASYNTH_MAX_WEIGHT || srlen < 1) {
    return false;
  }
  // 0-2 read stage start 5 for the silence cut-off; 3 and 4 use stages 0-4.
  if (instrument <= 2) return numtb == kMaxStages;
  return numtb == kMaxStages - 1 || numtb == kMaxStages;
}

}  // namespace

// ---------------------------------------------------------------------------
// Exports

extern "C" {

int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                   int32_t instrument, int32_t debug) {
  // The program keeps the instrument within 0-4 and always passes a buffer;
  // any other caller is refused before the store or freqdim is indexed.
  if (instrument < GAMASYNTH_INSTRUMENT_MIN || instrument > GAMASYNTH_INSTRUMENT_MAX ||
      droneBuf == nullptr) {
    return GAMASYNTH_ERR_ARGUMENT;
  }
  const int32_t sets = freqdim[instrument];
  if (sets < 0 || sets > GAMASYNTH_SETS) return GAMASYNTH_ERR_ARGUMENT;

  InputFile tables(tablePath);
  if (!tables.isOpen()) return GAMASYNTH_ERR_TABLE_OPEN;
  InputFile drone(dronePath);
  if (!drone.isOpen()) return GAMASYNTH_ERR_DRONE_OPEN;
  const int32_t droneResult = loadDrone(drone, droneBuf, debug);
  if (droneResult != GAMASYNTH_LOAD_OK) return droneResult;
  return loadTables(tables, sets, debug);
}

int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes, const int16_t* droneBuf,
                 int32_t rate, int32_t instrument, int32_t droneWeight, int32_t debug) {
  if (!argumentsValid(script, outBuf, outBytes, droneBuf, rate, instrument, droneWeight)) {
    return GAMASYNTH_ERR_ARGUMENT;
  }
  Render r;
  r.script = script;
  r.pos = 0;
  r.out = outBuf;
  r.maxsamp = outBytes / 2;
  r.samppos = 0;
  r.drone = droneBuf;
  r.droneLen = srlen;
  r.dronePos = srcnt;
  r.droneWeight = droneWeight;
  r.mixDivisor = droneWeight + 10;
  r.rate = rate;
  r.instrument = instrument;
  r.stages = numtb;
  r.debug = debug;
  if (instrument <= 2) {
    const int32_t* starts = kStageStartsCs[instrument == 2 ? 1 : 0];
    if (static_cast<int64_t>(rate / 100) * starts[kMaxStages - 1] > INT32_MAX) {
      return GAMASYNTH_ERR_ARGUMENT;
    }
  }
  if (debug != 0) showBox("", "start,srlen %d", srlen);
  datapos = 0;
  if (instrument <= 2) {
    const int32_t* starts = kStageStartsCs[instrument == 2 ? 1 : 0];
    for (int32_t k = 0; k < kMaxStages; ++k) {
      r.callStageStart[k] = sampsttbl[k] = rate / 100 * starts[k];
    }
  } else {
    sampsttbl[0] = 0;
  }

  for (;;) {
    const int32_t code = script[r.pos];
    if (debug != 0) {
      r.publish();
      showBox("", "code %d,datapos %d", code, r.pos);
    }
    if (code == GAMASYNTH_NO_OP) {
      ++r.pos;
      continue;
    }
    if (code == GAMASYNTH_PHRASE_END) {
      ++r.pos;
      r.publish();
      return r.samppos;
    }
    if (code == GAMASYNTH_SCRIPT_END) {
      r.publish();
      return GAMASYNTH_RENDER_SCRIPT_END;
    }
    ++r.pos;
    if (debug == GAMASYNTH_DEBUG_STOP_AT_ITEM) {
      r.publish();
      return GAMASYNTH_ERR_DEBUG_STOP;
    }
    const int64_t m = static_cast<int64_t>(code) - GAMASYNTH_REST;
    if (m < 0 || m > kMaxPoints) {
      ++r.pos;  // skips the word that follows an unknown code
      continue;
    }
    if (m == 0) {
      const int32_t length = script[r.pos++];
      int32_t restsamp = 0;
      if (!samplesFor(rate, length, restsamp)) {
        r.publish();
        return GAMASYNTH_ERR_ARGUMENT;
      }
      if (!renderRest(r, restsamp)) {
        r.publish();
        return r.samppos;
      }
      continue;
    }
    const int32_t result = renderNote(r, static_cast<int32_t>(m));
    r.publish();
    if (result < 0) return result;
    if (result == 0) return r.samppos;
  }
}

int32_t LibMain(int32_t, int32_t, int32_t, int32_t) {
  return 1;
}

int32_t WEP(int32_t) {
  return 1;
}

void gamasynth_set_message_handler(gamasynth_message_handler handler) {
  messageHandler = handler;
}

}  // extern "C"
