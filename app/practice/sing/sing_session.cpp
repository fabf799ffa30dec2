#include "sing_session.h"

#include <cmath>

#include "just_swaras.h"
#include "take_recorder.h"

namespace nadavex::sing {

SingSession::SingSession(CaptureDevice& capture, DetectorFactory makeDetector, TakeRecorder* take)
    : capture_(capture), makeDetector_(std::move(makeDetector)), take_(take) {}

SingSession::~SingSession() {
  stop();
}

std::string SingSession::start(double saHz, SingTarget target) {
  stop();
  detector_ = makeDetector_();
  std::string error = capture_.open(detector_->sampleRate());
  if (!error.empty()) return error;
  const double frameSeconds = static_cast<double>(detector_->hopSize()) / detector_->sampleRate();
  {
    std::lock_guard lock(mutex_);
    saHz_ = saHz;
    track_.emplace(saHz, static_cast<std::size_t>(std::lround(kTraceSeconds / frameSeconds)));
    stats_.emplace(frameSeconds);
    latest_.reset();
    frames_ = overruns_ = 0;
    stopMessage_.clear();
  }
  setTarget(target);
  if (take_) take_->clear();
  stopping_ = false;
  ended_ = false;
  thread_ = std::thread([this] { run(); });
  return "";
}

void SingSession::setTarget(SingTarget target) {
  std::lock_guard lock(mutex_);
  target_ = target;
  if (stats_) stats_->setTarget(swaraCents(target.swaraIndex), target.toleranceCents);
}

void SingSession::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
  capture_.close();
}

SingSnapshot SingSession::snapshot() const {
  std::lock_guard lock(mutex_);
  SingSnapshot s;
  s.running = thread_.joinable() && !ended_;
  if (track_) {
    s.trace = track_->points();
    s.traceCapacity = track_->capacity();
  }
  s.latest = latest_;
  s.frames = frames_;
  s.overruns = overruns_;
  s.stopMessage = stopMessage_;
  if (stats_) s.summary = stats_->summary();
  return s;
}

void SingSession::analyse(const std::int16_t* hop) {
  const std::size_t n = detector_->hopSize();
  std::vector<float>& samples = hopFloats_;
  samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(hop[i]) / 32768.0f;
  const PitchFrame frame = detector_->analyse(samples.data());
  std::lock_guard lock(mutex_);
  latest_ = track_->push(frame);
  stats_->add(latest_);
  ++frames_;
}

void SingSession::run() {
  const std::size_t hop = detector_->hopSize();
  std::vector<std::int16_t> buffer(hop);
  std::size_t have = 0;
  while (!stopping_) {
    const CaptureRead r = capture_.read(buffer.data() + have, hop - have);
    if (r.status == CaptureStatus::kLost) {
      std::lock_guard lock(mutex_);
      stopMessage_ = r.error;
      break;
    }
    if (r.status == CaptureStatus::kRecovered) {
      std::lock_guard lock(mutex_);
      ++overruns_;
      continue;
    }
    if (take_ && r.frames > 0) take_->addVoice(buffer.data() + have, r.frames);
    have += r.frames;
    if (have == hop) {
      analyse(buffer.data());
      have = 0;
    }
  }
  ended_ = true;
}

}  // namespace nadavex::sing
