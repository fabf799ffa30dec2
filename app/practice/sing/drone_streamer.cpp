#include "drone_streamer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "take_recorder.h"

namespace nadavex::sing {

DroneStreamer::DroneStreamer(StreamOutput& output, TakeRecorder* take)
    : output_(output), take_(take) {}

DroneStreamer::~DroneStreamer() {
  Interrupt();
}

std::string DroneStreamer::Start(std::unique_ptr<DroneSource> source, double volume) {
  Interrupt();
  std::string error = output_.Open(kDroneRate);
  if (!error.empty()) return error;
  source_ = std::move(source);
  volume_ = std::clamp(volume, 0.0, 1.0);
  stopping_ = false;
  ended_ = false;
  closedByThread_ = false;
  {
    std::lock_guard lock(mutex_);
    lost_.clear();
  }
  thread_ = std::thread([this] { Run(); });
  return "";
}

void DroneStreamer::SetVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
}

void DroneStreamer::Stop() {
  if (!thread_.joinable()) return;
  if (ended_) {
    StopWithFade(kFadeSamples);
    return;
  }
  stopFade_ = kStopFadeSamples;
  stopping_ = true;
  std::lock_guard lock(mutex_);
  lost_.clear();
}

void DroneStreamer::WaitUntilSilent() {
  if (!thread_.joinable()) return;
  thread_.join();
  if (!closedByThread_) output_.Close();
  source_.reset();
}

void DroneStreamer::Interrupt() {
  StopWithFade(kFadeSamples);
}

void DroneStreamer::StopWithFade(std::size_t samples) {
  if (!thread_.joinable()) return;
  // A longer fade under way is hurried to this one's pace.
  if (!stopping_ || stopFade_ > samples) stopFade_ = samples;
  stopping_ = true;
  WaitUntilSilent();
  std::lock_guard lock(mutex_);
  lost_.clear();
}

std::string DroneStreamer::LostMessage() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void DroneStreamer::Run() {
  constexpr double kStep = 1.0 / kFadeSamples;
  std::array<std::int16_t, kBlock> block{};
  double gain = 0.0;
  if (take_) take_->BeginDrone();
  for (;;) {
    const bool stopping = stopping_;
    const double goal = stopping ? 0.0 : volume_.load();
    // The stop's fade takes the whole of its length from full volume.
    const double down = stopping ? 1.0 / static_cast<double>(stopFade_.load()) : kStep;
    source_->Render(block.data(), block.size());
    for (std::int16_t& s : block) {
      gain = gain < goal ? std::min(goal, gain + kStep) : std::max(goal, gain - down);
      s = static_cast<std::int16_t>(std::lround(s * gain));
    }
    if (!output_.Write(block.data(), block.size())) {
      std::lock_guard lock(mutex_);
      lost_ = output_.LostMessage();
      if (lost_.empty()) lost_ = "The drone's output was lost.";
      break;
    }
    if (take_) take_->AddDrone(block.data(), block.size());
    if (stopping && gain == 0.0) {
      output_.Close();
      closedByThread_ = true;
      break;
    }
  }
  ended_ = true;
}

}  // namespace nadavex::sing
