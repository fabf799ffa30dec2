#include "playback/play_driver.h"

#include <span>
#include <utility>

#include "playback/whole_number_text.h"

namespace nadavex {

PlayDriver::PlayDriver(AudioOutput& output, SynthLibrary& synth, HostServices& host)
    : output_(output), host_(host), renderer_(synth) {}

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

void PlayDriver::ShowLoadFault(const RenderStatus& status) {
  switch (status.fault) {
    case RenderFault::kBadInstrument:
      host_.ShowMessage("Invalid Instrument Num" + WholeNumberText(status.code), "INITPLBN");
      return;
    case RenderFault::kTableMissing:
      host_.ShowMessage("File " + status.table + " not found", "");
      host_.ShowArrowPointer();
      return;
    case RenderFault::kDroneMissing:
      host_.ShowMessage("Unable to open " + status.drone, "");
      host_.ShowArrowPointer();
      return;
    case RenderFault::kNotBound:
      host_.ShowMessage(status.reason, "");
      return;
    case RenderFault::kLoadRefused:
      host_.ShowMessage("Error in rdtblsr() " + WholeNumberText(status.code), "INITPLBIN");
      return;
    case RenderFault::kNone:
    case RenderFault::kRenderRefused:
    case RenderFault::kBeyondBuffer:
      return;
  }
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
  const RenderStatus loaded =
      renderer_.Load({instrument, tableFile, droneFile, whenMissing}, output_.DroneBuffer());
  if (!loaded.Ok()) {
    ShowLoadFault(loaded);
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
    // The buffers are malloc'd storage, writable as 16-bit samples.
    const std::span<int16_t> play(reinterpret_cast<int16_t*>(playBuffer), kPlayBufferBytes / 2);
    std::span<int16_t> rendered;
    const RenderStatus status = renderer_.Render(script, instrument, weight, output_.DroneBuffer(),
                                                 output_.SampleRate(), play, &rendered);
    if (status.fault == RenderFault::kRenderRefused) {
      // Twice the count as a 32-bit value, wrapping as the renderer's check does.
      const auto byteCount = static_cast<int32_t>(static_cast<uint32_t>(status.code) * 2u);
      host_.ShowMessage("playbytes " + WholeNumberText(byteCount), "");
      return false;
    }
    if (!status.Ok()) return false;
    if (output_.OpenWaveDevice() != 0) return false;
    return output_.QueueBuffer(static_cast<int32_t>(rendered.size_bytes()), playBuffer) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace nadavex
