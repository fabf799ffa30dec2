/*
 * Records one take from the microphone. Start sets up the detector, opens the device at the
 * detector's rate and hands the loop in Run to a worker thread. Run stores raw samples and
 * analysed frames under the mutex, and the getters copy them out under the same mutex, so a take
 * can be read while it still grows.
 */
#include "practice/varisai_practice/take_capture.h"
#include "practice/sing/pitch_detector_setup.h"

#include <cmath>
#include <exception>

namespace nadavex::varisai {

TakeCapture::TakeCapture(CaptureDevice& capture, DetectorFactory makeDetector)
    : capture_(capture), makeDetector_(std::move(makeDetector)) {}

TakeCapture::~TakeCapture() {
  Stop();
}

music::Outcome<void> TakeCapture::Start(double seconds) {
  using Result = music::Outcome<void>;
  // A take still held is ended first, since the steps below replace the detector and the clock
  // that Run works with.
  Stop();
  auto made = sing::SetUpPitchDetector(makeDetector_);
  if (!made.Ok()) {
    detector_.reset();
    return Result::Refused(made.Error());
  }
  detector_ = std::move(made.Value());
  const unsigned rate = detector_->SampleRate();
  Result opened = Result::FromMessage(capture_.Open(rate));
  if (!opened.Ok()) return opened;
  clock_ = DetectorClock{0.0, detector_->HopSize(), clock_.windowSamples, rate};
  limitSamples_ = static_cast<std::size_t>(std::lround(seconds * rate));
  {
    std::lock_guard lock(mutex_);
    frames_.clear();
    // Run stops at the first read that reaches the limit: with a hop of 256 and a limit of 1000
    // samples, at most 4 frames are made.
    frames_.reserve(limitSamples_ / clock_.hopSamples + 1);
    voice_.clear();
    voice_.reserve(limitSamples_);
    heard_ = 0;
  }
  worker_.Start([this](const std::stop_token& stop) { return Run(stop); });
  return Result::Done();
}

void TakeCapture::Stop() {
  if (!worker_.Held()) return;
  // The worker is stopped before the device is closed, because Run reads from it.
  worker_.Stop();
  capture_.Close();
}

double TakeCapture::HeardSeconds() const {
  std::lock_guard lock(mutex_);
  return clock_.rate == 0 ? 0.0 : static_cast<double>(heard_) / clock_.rate;
}

std::vector<sing::PitchFrame> TakeCapture::FramesFrom(std::size_t first) const {
  std::lock_guard lock(mutex_);
  if (first >= frames_.size()) return {};
  return {frames_.begin() + static_cast<std::ptrdiff_t>(first), frames_.end()};
}

DetectorClock TakeCapture::Clock() const {
  return clock_;
}

std::optional<double> TakeCapture::TakeSecondsAt(double steadySeconds) const {
  const std::optional<double> first = capture_.FirstSampleTakenAt();
  if (!first) return std::nullopt;
  return steadySeconds - *first;
}

std::vector<SungFrame> TakeCapture::FramesAgainstTrack(double trackStart) const {
  DetectorClock heard = clock_;
  // A track that began to sound 0.5 s into the take moves the first hop from 0 to -0.5 s.
  heard.firstHopSeconds -= trackStart;
  return PlaceFrames(FramesFrom(0), heard);
}

std::vector<std::int16_t> TakeCapture::Voice() const {
  std::lock_guard lock(mutex_);
  return voice_;
}

std::string TakeCapture::StopMessage() const {
  return worker_.Message();
}

std::string TakeCapture::Run(const std::stop_token& stop) {
  const std::size_t hop = detector_->HopSize();
  std::vector<std::int16_t> buffer(hop);
  std::vector<float> floats(hop);
  std::size_t have = 0;
  std::size_t heard = 0;
  while (!stop.stop_requested() && heard < limitSamples_) {
    // A read may bring less than a hop, so it asks for just what is missing, and `have` keeps the
    // place in the buffer.
    const CaptureRead r = capture_.Read(buffer.data() + have, hop - have);
    if (r.status == CaptureStatus::kLost) return r.error;
    // An overrun loses samples of unknown length; the take goes on.
    if (r.status == CaptureStatus::kRecovered) continue;
    if (r.frames > 0) {
      std::lock_guard lock(mutex_);
      voice_.insert(voice_.end(), buffer.begin() + static_cast<std::ptrdiff_t>(have),
                    buffer.begin() + static_cast<std::ptrdiff_t>(have + r.frames));
    }
    have += r.frames;
    heard += r.frames;
    if (have == hop) {
      for (std::size_t i = 0; i < hop; ++i) floats[i] = static_cast<float>(buffer[i]) / 32768.0f;
      // The analysis runs before the lock is taken, so readers do not wait for it; the frame and
      // the new count then appear together.
      const sing::PitchFrame frame = detector_->Analyse(floats.data());
      std::lock_guard lock(mutex_);
      frames_.push_back(frame);
      heard_ = heard;
      have = 0;
    } else {
      std::lock_guard lock(mutex_);
      heard_ = heard;
    }
  }
  return "";
}

}  // namespace nadavex::varisai
