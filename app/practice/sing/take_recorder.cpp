#include "take_recorder.h"

#include <algorithm>

#include "wav_file.h"

namespace nadavex::sing {

void TakeRecorder::Ring::Add(const std::int16_t* in, std::size_t count) {
  if (samples.empty()) return;
  for (std::size_t i = 0; i < count; ++i) {
    samples[next] = in[i];
    next = (next + 1) % samples.size();
  }
  total += count;
}

std::vector<std::int16_t> TakeRecorder::Ring::InOrder() const {
  const std::size_t kept = std::min(total, samples.size());
  std::vector<std::int16_t> out(kept);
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
  voice_.next = voice_.total = 0;
  drone_.next = drone_.total = 0;
  voiceAtDroneStart_ = 0;
  droneStarted_ = false;
}

void TakeRecorder::AddVoice(const std::int16_t* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  voice_.Add(samples, count);
}

void TakeRecorder::AddDrone(const std::int16_t* samples, std::size_t count) {
  std::lock_guard lock(mutex_);
  if (!droneStarted_) {
    droneStarted_ = true;
    voiceAtDroneStart_ = voice_.total;
  }
  drone_.Add(samples, count);
}

bool TakeRecorder::Empty() const {
  std::lock_guard lock(mutex_);
  return voice_.total == 0;
}

std::vector<std::int16_t> TakeRecorder::Mix() const {
  std::lock_guard lock(mutex_);
  std::vector<std::int16_t> out = voice_.InOrder();
  if (!droneStarted_ || drone_.total == 0) return out;
  const std::vector<std::int16_t> drone = drone_.InOrder();
  // Voice sample index (over the whole session) of the first kept one, and
  // the drone sample index that plays at a given voice index.
  const std::size_t voiceFirst = voice_.total - out.size();
  const std::size_t droneFirst = drone_.total - drone.size();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t voiceIndex = voiceFirst + i;
    if (voiceIndex < voiceAtDroneStart_) continue;
    const std::size_t droneIndex = (voiceIndex - voiceAtDroneStart_) * droneRate_ / voiceRate_;
    if (droneIndex < droneFirst) continue;
    if (droneIndex - droneFirst >= drone.size()) break;
    const int sum = out[i] + drone[droneIndex - droneFirst];
    out[i] = static_cast<std::int16_t>(std::clamp(sum, -32768, 32767));
  }
  return out;
}

bool TakeRecorder::Save(const std::string& path, const files::UserFileRules& rules,
                        std::string* error) const {
  const std::vector<std::int16_t> samples = Mix();
  return files::WriteWholeFile(
      path, sounds::EncodeWav16Mono(samples, static_cast<std::int32_t>(voiceRate_)), rules, error);
}

}  // namespace nadavex::sing
