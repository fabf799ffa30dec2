#include "play_driver.h"

#include <algorithm>
#include <utility>

#include "edge_fades.h"
#include "safe_file_len.h"
#include "whole_number_text.h"

namespace nadavex {

PlayDriver::PlayDriver(AudioOutput& output, SynthLibrary& synth, HostServices& host)
    : output_(output), synth_(synth), host_(host) {}

void PlayDriver::PlayNote(float freq, int16_t dur, const PlaySettings& settings) {
  // Copied now: handlers run during the wait may change the tuning state.
  Submit({PlayRequest::Kind::kNote, freq, dur, settings});
}

void PlayDriver::PlayDrone(int16_t dur, const PlaySettings& settings) {
  Submit({PlayRequest::Kind::kDrone, 0.0f, dur, settings});
}

void PlayDriver::Submit(PlayRequest request) {
  if (serving_) {
    Defer(std::move(request));
    return;
  }
  serving_ = true;
  struct EndServing {
    bool& serving;
    ~EndServing() { serving = false; }
  } endServing{serving_};
  std::optional<PlayRequest> next = std::move(request);
  while (next.has_value()) {
    Run(*next);
    next = std::exchange(pending_, std::nullopt);
    // Nothing more starts once the program has begun to end.
    if (host_.IsQuitting()) next.reset();
  }
}

void PlayDriver::Defer(PlayRequest request) {
  if (request.kind == PlayRequest::Kind::kDrone && (playBusy_ == 1 || pending_.has_value())) {
    // Play Tambura during a play only stops it, a note still pending included.
    output_.StopPlayback();
    playBusy_ = 0;
    pending_.reset();
    return;
  }
  if (request.kind == PlayRequest::Kind::kNote) {
    // A note cuts the sound short at once; the stop marks the waiting
    // buffer done, so that wait ends and the note plays after it.
    output_.StopPlayback();
    playBusy_ = 0;
  }
  pending_ = std::move(request);
}

void PlayDriver::Run(const PlayRequest& request) {
  const PlaySettings& settings = request.settings;
  if (request.kind == PlayRequest::Kind::kDrone) {
    droneScript_ = MakeDroneScript(request.dur);
    PlayScript(droneScript_.data(), settings.instrument, kTamburaWeight, settings.droneFile,
               settings.tableFile, MissingDrone::kRefuse);
    return;
  }
  noteScript_ = MakeNoteScript(request.freq, request.dur, settings.instrument);
  host_.ShowBusyPointer();
  // A note request never acts as a stop: it cuts the sound short and plays.
  output_.StopPlayback();
  playBusy_ = 0;
  PlayScript(noteScript_.data(), settings.instrument, settings.droneVol, settings.droneFile,
             settings.tableFile, MissingDrone::kPlaySilence);
  // A note about to play keeps the busy pointer.
  if (!pending_.has_value() || pending_->kind != PlayRequest::Kind::kNote) {
    host_.ShowArrowPointer();
  }
}

std::string PlayDriver::ChooseDroneFile(const std::string& droneFile, MissingDrone whenMissing) {
  const std::string name = droneFile.empty() ? kSilenceFile : droneFile;
  if (SafeFileLen(name) > 0) return name;
  if (whenMissing == MissingDrone::kPlaySilence) {
    if (SafeFileLen(kSilenceFile) > 0) return kSilenceFile;
    std::string inMemory = silentDrone_.Path();
    if (!inMemory.empty()) return inMemory;
  }
  host_.ShowMessage("Unable to open " + name, "");
  host_.ShowArrowPointer();
  return {};
}

void PlayDriver::PlayScript(const int32_t* script, int32_t instrument, int32_t weight,
                            const std::string& droneFile, const std::string& tableFile,
                            MissingDrone whenMissing) {
  if (playBusy_ == 1) {
    output_.StopPlayback();
    playBusy_ = 0;
    return;
  }
  playBusy_ = 1;
  // After the program has begun to end, or without buffers, nothing may be
  // loaded or rendered: the buffers may already be released.
  if (host_.IsQuitting() || !output_.BuffersHeld() || script == nullptr) {
    playBusy_ = 0;
    return;
  }
  if (instrument < 0 || instrument > 4) {
    host_.ShowMessage("Invalid Instrument Num" + WholeNumberText(instrument), "INITPLBN");
    playBusy_ = 0;
    return;
  }
  weight = std::min(weight, kMaxDroneWeight);
  if (SafeFileLen(tableFile) <= 0) {
    host_.ShowMessage("File " + tableFile + " not found", "");
    host_.ShowArrowPointer();
    playBusy_ = 0;
    return;
  }
  const std::string drone = ChooseDroneFile(droneFile, whenMissing);
  if (drone.empty()) {
    playBusy_ = 0;
    return;
  }
  std::string bindError = synth_.Bind();
  if (!bindError.empty()) {
    host_.ShowMessage(bindError, "");
    playBusy_ = 0;
    return;
  }
  int32_t loaded =
      synth_.rdtbsrbn16(tableFile.c_str(), drone.c_str(), output_.DroneBuffer(), instrument, 0);
  if (loaded != 0) {
    host_.ShowMessage("Error in rdtblsr() " + WholeNumberText(loaded), "INITPLBIN");
    playBusy_ = 0;
    return;
  }
  std::shared_ptr<const BufferFlags> played;
  if (RenderAndStart(script, instrument, weight)) {
    played = output_.QueuedFlags();
    WaitUntilDone(played);
  }
  output_.StopPlayback();
  playBusy_ = 0;
  // After the stop, which learns whether the device failed during the play.
  if (!host_.IsQuitting()) output_.ShowPlayFailure(played);
}

void PlayDriver::WaitUntilDone(const std::shared_ptr<const BufferFlags>& flags) {
  // Holding this buffer's own flags. A request made during the wait has
  // stopped the device, which marked them done; it is pending and plays once
  // this wait has unwound.
  while (flags != nullptr && (flags->load() & kHeaderDone) == 0 && !host_.IsQuitting() &&
         !pending_.has_value()) {
    host_.WaitForEvents();
  }
}

bool PlayDriver::RenderAndStart(const int32_t* script, int32_t instrument, int32_t weight) {
  try {
    uint8_t* playBuffer = output_.PlayBufferA();
    if (playBuffer == nullptr || output_.DroneBuffer() == nullptr) return false;
    // The buffers are malloc'd storage, readable as 16-bit samples.
    int32_t samples =
        synth_.dwrbin32(script, reinterpret_cast<int16_t*>(playBuffer), kRenderCapacityBytes,
                        reinterpret_cast<const int16_t*>(output_.DroneBuffer()),
                        output_.SampleRate(), instrument, weight, 0);
    // Twice the count as a 32-bit value, wrapping (not overflowing) for codes
    // no renderer returns.
    int32_t byteCount = static_cast<int32_t>(static_cast<uint32_t>(samples) * 2u);
    if (samples < 0 || byteCount < 0) {
      host_.ShowMessage("playbytes " + WholeNumberText(byteCount), "");
      return false;
    }
    // The device must never read past the buffer, whatever the count.
    if (byteCount > kPlayBufferBytes) return false;
    ApplyEdgeFades(std::span(reinterpret_cast<int16_t*>(playBuffer), static_cast<size_t>(samples)));
    if (output_.OpenWaveDevice() != 0) return false;
    return output_.QueueBuffer(byteCount, playBuffer) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace nadavex
