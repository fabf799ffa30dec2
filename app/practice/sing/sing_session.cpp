/*
 * Analyses microphone samples on a worker thread while another thread polls the outcome. Start
 * prepares the detector, the device and the counters before the worker begins; Run then gathers
 * samples into whole hops, hands them to the take and passes each full hop to Analyse. Results
 * shared between the threads sit behind mutex_, while Start touches the detector and voiced_ only
 * with the worker stopped.
 */
#include "practice/sing/sing_session.h"

#include <cmath>
#include <exception>

#include "practice/sing/pitch_detector_setup.h"
#include "practice/sing/take_recorder.h"

namespace nadavex::sing {

SingSession::SingSession(CaptureDevice& capture, DetectorFactory makeDetector, TakeRecorder* take)
    : capture_(capture), makeDetector_(std::move(makeDetector)), take_(take) {}

SingSession::~SingSession() {
  Stop();
}

music::Outcome<void> SingSession::Start(double saHz, SingTarget target) {
  using Result = music::Outcome<void>;
  // The old worker must be gone before detector_ is replaced, since Run and Analyse use it without
  // a lock.
  Stop();
  auto made = sing::SetUpPitchDetector(makeDetector_);
  if (!made.Ok()) {
    detector_.reset();
    return Result::Refused(made.Error());
  }
  detector_ = std::move(made.Value());
  Result opened = Result::FromMessage(capture_.Open(detector_->SampleRate()));
  if (!opened.Ok()) return opened;
  // A hop of 441 samples at 44100 Hz lasts 0.01 s, so the ten-second trace would hold 1000 points.
  const double frameSeconds = static_cast<double>(detector_->HopSize()) / detector_->SampleRate();
  {
    std::lock_guard lock(mutex_);
    saHz_ = saHz;
    track_.emplace(saHz, static_cast<std::size_t>(std::lround(kTraceSeconds / frameSeconds)));
    stats_.emplace(frameSeconds);
    latest_.reset();
    frames_ = overruns_ = 0;
  }
  // Must follow the creation of stats_, which SetTarget skips when absent, and the release of
  // mutex_, which it locks itself.
  SetTarget(target);
  if (take_) take_->Clear();
  voiced_ = false;
  worker_.Start([this](const std::stop_token& stop) { return Run(stop); });
  return Result::Done();
}

void SingSession::SetTarget(SingTarget target) {
  std::lock_guard lock(mutex_);
  target_ = target;
  if (stats_) stats_->SetTarget(music::CentsOverSa(target.swara), target.toleranceCents);
}

void SingSession::Stop() {
  if (!worker_.Held()) return;
  // The worker ends before the device closes, so Run is not left reading a closed microphone.
  worker_.Stop();
  capture_.Close();
}

SingSnapshot SingSession::Snapshot() const {
  std::lock_guard lock(mutex_);
  SingSnapshot s;
  s.running = worker_.Running();
  if (track_) {
    s.trace = track_->Points();
    s.traceCapacity = track_->Capacity();
  }
  s.latest = latest_;
  s.frames = frames_;
  s.overruns = overruns_;
  s.stopMessage = worker_.Message();
  if (stats_) s.summary = stats_->Summary();
  return s;
}

void SingSession::Analyse(const std::int16_t* hop) {
  const std::size_t n = detector_->HopSize();
  std::vector<float>& samples = hopFloats_;
  samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) samples[i] = static_cast<float>(hop[i]) / 32768.0f;
  const PitchFrame frame = detector_->Analyse(samples.data());
  bool voiced = false;
  {
    std::lock_guard lock(mutex_);
    latest_ = track_->Push(frame);
    stats_->Add(latest_);
    ++frames_;
    voiced = latest_.has_value();
  }
  // Called with mutex_ released, so the listener can take a Snapshot without deadlocking.
  if (voiced && !voiced_ && onsetListener_) onsetListener_();
  voiced_ = voiced;
}

std::string SingSession::Run(const std::stop_token& stop) {
  const std::size_t hop = detector_->HopSize();
  std::vector<std::int16_t> buffer(hop);
  std::size_t have = 0;
  while (!stop.stop_requested()) {
    const CaptureRead r = capture_.Read(buffer.data() + have, hop - have);
    if (r.status == CaptureStatus::kLost) return r.error;
    if (r.status == CaptureStatus::kRecovered) {
      std::lock_guard lock(mutex_);
      ++overruns_;
      continue;
    }
    if (take_ && r.frames > 0) take_->AddVoice(buffer.data() + have, r.frames);
    // A read may bring less than a hop; the next one then fills the buffer from here.
    have += r.frames;
    if (have == hop) {
      Analyse(buffer.data());
      have = 0;
    }
  }
  return "";
}

}  // namespace nadavex::sing
