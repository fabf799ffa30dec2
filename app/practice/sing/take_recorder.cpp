/*
 * Keeps the latest stretch of two sample streams in rings and mixes them into one take. Both
 * streams share a time line through the rings' totals, which go on counting after old samples are
 * overwritten: total less the samples kept is the position of the oldest one. Starting the drone
 * pads its ring with silence up to the voice's position, and Mix uses those positions to line the
 * two up. The mutex guards the rings, but mixing and writing work on copies.
 */
#include "practice/sing/take_recorder.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "sound/wav_file.h"

namespace nadavex::sing {

namespace {

// Drone samples resampled at a time: the whole take is never held as floats.
constexpr std::size_t kChunk = 4096;
// libsamplerate's quickest band-limited converter: its images lie far under
// the drone's own noise, and a five-minute take is mixed in the time a save
// may take on the window's thread.
constexpr int kConverter = SRC_SINC_FASTEST;

struct SrcDeleter {
  void operator()(SRC_STATE* state) const { src_delete(state); }
};

}  // namespace

void TakeRecorder::Ring::Add(const std::int16_t* in, std::size_t count) {
  // A ring of no size takes nothing and leaves total at 0, which also keeps the modulo below from
  // dividing by zero.
  if (samples.empty()) return;
  for (std::size_t i = 0; i < count; ++i) {
    samples[next] = in[i];
    next = (next + 1) % samples.size();
  }
  total += count;
}

void TakeRecorder::Ring::AddSilence(std::size_t count) {
  if (samples.empty()) return;
  // Silence longer than the ring blanks it whole, so the work is bounded by the ring's size;
  // `next` may stay put because all slots are now equal.
  if (count >= samples.size()) {
    std::fill(samples.begin(), samples.end(), std::int16_t{0});
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      samples[next] = 0;
      next = (next + 1) % samples.size();
    }
  }
  total += count;
}

std::vector<std::int16_t> TakeRecorder::Ring::InOrder() const {
  const std::size_t kept = std::min(total, samples.size());
  std::vector<std::int16_t> out(kept);
  if (kept == 0) return out;
  // Steps back from the write position by the samples kept. With 5 slots and 7 samples written,
  // next is 2 and reading starts at 2, the oldest; with only 3 written, it starts at 0.
  const std::size_t start = (next + samples.size() - kept) % samples.size();
  for (std::size_t i = 0; i < kept; ++i) out[i] = samples[(start + i) % samples.size()];
  return out;
}

TakeRecorder::TakeRecorder(unsigned voiceRate, unsigned droneRate, double seconds)
    : voiceRate_(voiceRate), droneRate_(droneRate) {
  voice_.samples.assign(static_cast<std::size_t>(seconds * voiceRate), 0);
  drone_.samples.assign(static_cast<std::size_t>(seconds * droneRate), 0);
}

void TakeRecorder::Clear() {
  std::lock_guard lock(mutex_);
  // The old samples stay in memory, but InOrder reads no more than `total` of them, so they cannot
  // reach a new take.
  voice_.next = voice_.total = 0;
  drone_.next = drone_.total = 0;
  droneBegun_ = false;
}

void TakeRecorder::AddVoice(const std::int16_t* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  voice_.Add(samples, count);
}

void TakeRecorder::BeginDrone() {
  std::lock_guard lock(mutex_);
  beginDroneLocked();
}

// The caller holds mutex_, which is not recursive, so this must not lock it again.
void TakeRecorder::beginDroneLocked() {
  droneBegun_ = true;
  // The voice's present moment in drone samples; a drone started again
  // before the last one's samples ran out goes on after them.
  const auto now = static_cast<std::size_t>(static_cast<unsigned long long>(voice_.total) *
                                            droneRate_ / voiceRate_);
  // With the voice at 88200 samples of 44100 Hz and a drone rate of 48000, now is 96000; a drone
  // that stopped at 60000 gets 36000 samples of silence.
  if (now > drone_.total) drone_.AddSilence(now - drone_.total);
}

void TakeRecorder::AddDrone(const std::int16_t* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  // After a Clear, a drone that is already playing is placed at the voice's moment even if nobody
  // calls BeginDrone.
  if (!droneBegun_) beginDroneLocked();
  drone_.Add(samples, count);
}

bool TakeRecorder::Empty() const {
  std::lock_guard lock(mutex_);
  return voice_.total == 0;
}

std::vector<std::int16_t> TakeRecorder::Mix() const {
  std::vector<std::int16_t> drone;
  std::vector<std::int16_t> voice;
  std::size_t voiceFirst = 0;
  std::size_t droneFirst = 0;
  {
    // Held only while copying, so the slow resampling does not keep the writers waiting.
    std::lock_guard lock(mutex_);
    voice = voice_.InOrder();
    drone = drone_.InOrder();
    voiceFirst = voice_.total - voice.size();
    droneFirst = drone_.total - drone.size();
  }
  if (drone.empty() || voice.empty()) return voice;

  int error = 0;
  const std::unique_ptr<SRC_STATE, SrcDeleter> src(src_new(kConverter, 1, &error));
  // Without a converter the take is still returned, with the voice alone.
  if (!src) return voice;
  const double ratio = static_cast<double>(voiceRate_) / droneRate_;
  const std::size_t voiceEnd = voiceFirst + voice.size();
  // The voice sample at which the resampled drone's first sample sounds.
  auto at = static_cast<std::size_t>(std::llround(static_cast<double>(droneFirst) * ratio));
  std::vector<float> in(kChunk);
  std::vector<float> out(static_cast<std::size_t>(std::ceil(kChunk * ratio)) + 16);
  std::size_t used = 0;
  for (;;) {
    const std::size_t n = std::min(kChunk, drone.size() - used);
    for (std::size_t i = 0; i < n; ++i) in[i] = static_cast<float>(drone[used + i]) / 32768.0f;
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = static_cast<long>(n);
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    // Marks the last input so that the converter gives out what it still holds; later rounds pass
    // no input and run until nothing more comes.
    data.end_of_input = used + n == drone.size() ? 1 : 0;
    if (src_process(src.get(), &data) != 0) break;
    // The converter may take fewer samples than offered, and the rest are offered again in the
    // next round.
    used += static_cast<std::size_t>(data.input_frames_used);
    const auto made = static_cast<std::size_t>(data.output_frames_gen);
    for (std::size_t j = 0; j < made; ++j, ++at) {
      // The two rings may reach back to different moments, so drone samples outside the voice kept
      // are dropped while `at` still advances.
      if (at < voiceFirst || at >= voiceEnd) continue;
      std::int16_t& s = voice[at - voiceFirst];
      const long sum = std::lround(s + 32768.0 * static_cast<double>(out[j]));
      // Loud voice and drone together can pass the 16-bit range; the sum is limited, as a plain
      // cast would wrap it round.
      s = static_cast<std::int16_t>(std::clamp(sum, -32768L, 32767L));
    }
    if (at >= voiceEnd || (data.end_of_input && made == 0)) break;
  }
  return voice;
}

music::Outcome<void> TakeRecorder::Save(const std::string& path,
                                        const files::UserFileRules& rules) const {
  const std::vector<std::int16_t> samples = Mix();
  std::string error;
  if (!files::WriteWholeFile(
          path, sounds::EncodeWav16Mono(samples, static_cast<std::int32_t>(voiceRate_)), rules,
          &error))
    return music::Outcome<void>::Refused(error);
  return music::Outcome<void>::Done();
}

}  // namespace nadavex::sing
