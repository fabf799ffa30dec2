#include "drone_streamer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "take_recorder.h"

namespace nadavex::sing {

DroneStreamer::DroneStreamer(StreamOutput& output, TakeRecorder* take)
    : output_(output), take_(take) {}

DroneStreamer::~DroneStreamer() {
  Stop();
}

std::string DroneStreamer::Start(std::unique_ptr<DroneSource> source, double volume) {
  Stop();
  std::string error = output_.Open(kDroneRate);
  if (!error.empty()) return error;
  source_ = std::move(source);
  volume_ = std::clamp(volume, 0.0, 1.0);
  stopping_ = false;
  ended_ = false;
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
  stopping_ = true;
  thread_.join();
  output_.Close();
  source_.reset();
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
    source_->Render(block.data(), block.size());
    for (std::int16_t& s : block) {
      gain = gain < goal ? std::min(goal, gain + kStep) : std::max(goal, gain - kStep);
      s = static_cast<std::int16_t>(std::lround(s * gain));
    }
    if (!output_.Write(block.data(), block.size())) {
      std::lock_guard lock(mutex_);
      lost_ = output_.LostMessage();
      if (lost_.empty()) lost_ = "The drone's output was lost.";
      break;
    }
    if (take_) take_->AddDrone(block.data(), block.size());
    if (stopping && gain == 0.0) break;
  }
  ended_ = true;
}

}  // namespace nadavex::sing
