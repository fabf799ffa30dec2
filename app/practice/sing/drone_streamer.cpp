/*
 * Runs a drone on a worker thread that renders a block, scales it sample by sample towards a goal
 * gain, writes it to the output and hands the same scaled block to the take, if there is one. The
 * controlling side steers it only through atomics and the worker's stop request. Whichever way the
 * drone ends, the thread must be joined before the source is released, and the output is closed by
 * the thread after a completed fade or else by the joining caller.
 */
#include "practice/sing/drone_streamer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "practice/sing/take_recorder.h"

namespace nadavex::sing {

DroneStreamer::DroneStreamer(StreamOutput& output, TakeRecorder* take)
    : output_(output), take_(take) {}

DroneStreamer::~DroneStreamer() {
  Interrupt();
}

music::Outcome<void> DroneStreamer::Start(std::unique_ptr<DroneSource> source, double volume) {
  // The old thread must be joined first: it still uses the output and the source that are replaced
  // below.
  Interrupt();
  music::Outcome<void> opened = music::Outcome<void>::FromMessage(output_.Open(kDroneRate));
  if (!opened.Ok()) return opened;
  source_ = std::move(source);
  volume_ = std::clamp(volume, 0.0, 1.0);
  closedByThread_ = false;
  worker_.Start([this](const std::stop_token& stop) { return Run(stop); });
  return opened;
}

void DroneStreamer::SetVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
}

void DroneStreamer::Stop() {
  if (!worker_.Held()) return;
  // The thread has already ended, so there is nothing to fade and the join returns without a wait
  // for sound.
  if (!worker_.Running()) {
    StopWithFade(kFadeSamples);
    return;
  }
  // Stored before the request, so that the thread finds this length once it sees the stop.
  stopFade_ = kStopFadeSamples;
  worker_.RequestStop();
}

void DroneStreamer::WaitUntilSilent() {
  if (!worker_.Held()) return;
  worker_.Join();
  // After a lost output the thread returns without closing, which leaves the closing to this side.
  if (!closedByThread_) output_.Close();
  source_.reset();
}

void DroneStreamer::Interrupt() {
  StopWithFade(kFadeSamples);
}

void DroneStreamer::StopWithFade(std::size_t samples) {
  if (!worker_.Held()) return;
  // A longer fade under way is hurried to this one's pace.
  if (!worker_.StopRequested() || stopFade_ > samples) stopFade_ = samples;
  worker_.RequestStop();
  WaitUntilSilent();
}

std::string DroneStreamer::LostMessage() const {
  // A stop, asked before or after the loss, ends the message.
  return worker_.StopRequested() ? std::string() : worker_.Message();
}

std::string DroneStreamer::Run(const std::stop_token& stop) {
  constexpr double kStep = 1.0 / kFadeSamples;
  std::array<std::int16_t, kBlock> block{};
  double gain = 0.0;
  if (take_) take_->BeginDrone();
  for (;;) {
    const bool stopping = stop.stop_requested();
    const double goal = stopping ? 0.0 : volume_.load();
    // The stop's fade takes the whole of its length from full volume.
    const double down = stopping ? 1.0 / static_cast<double>(stopFade_.load()) : kStep;
    source_->Render(block.data(), block.size());
    for (std::int16_t& s : block) {
      // The clamp to the goal makes the gain land on it exactly, which the test for 0.0 below
      // relies on. From volume 0.5, a stop over 5513 samples reaches zero after about 2757.
      gain = gain < goal ? std::min(goal, gain + kStep) : std::max(goal, gain - down);
      s = static_cast<std::int16_t>(std::lround(s * gain));
    }
    if (!output_.Write(block.data(), block.size())) {
      const std::string lost = output_.LostMessage();
      return lost.empty() ? "The drone's output was lost." : lost;
    }
    if (take_) take_->AddDrone(block.data(), block.size());
    // Tested after the write, so the block holding the end of the fade is still played.
    if (stopping && gain == 0.0) {
      output_.Close();
      closedByThread_ = true;
      return "";
    }
  }
}

}  // namespace nadavex::sing
