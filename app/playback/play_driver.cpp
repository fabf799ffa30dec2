#include "play_driver.h"

#include <algorithm>

#include "edge_fades.h"
#include "safe_file_len.h"
#include "whole_number_text.h"

namespace nadavex {

PlayDriver::PlayDriver(AudioOutput& output, SynthLibrary& synth, HostServices& host)
    : output_(output), synth_(synth), host_(host) {}

void PlayDriver::PlayNote(float freq, int16_t dur, const PlaySettings& settings) {
  // Copied now: handlers run during the wait may change the tuning state.
  const PlaySettings request = settings;
  noteScript_ = MakeNoteScript(freq, dur, request.instrument);
  host_.ShowBusyPointer();
  // A note request never acts as a stop: it cuts the sound short and plays.
  output_.StopPlayback();
  playBusy_ = 0;
  PlayScript(noteScript_.data(), request.instrument, request.droneVol, request.droneFile,
             request.tableFile, MissingDrone::kPlaySilence);
  host_.ShowArrowPointer();
}

void PlayDriver::PlayDrone(int16_t dur, const PlaySettings& settings) {
  const PlaySettings request = settings;
  droneScript_ = MakeDroneScript(dur);
  PlayScript(droneScript_.data(), request.instrument, kTamburaWeight, request.droneFile,
             request.tableFile, MissingDrone::kRefuse);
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
  if (RenderAndStart(script, instrument, weight)) WaitUntilDone(output_.QueuedFlags());
  output_.StopPlayback();
  playBusy_ = 0;
}

void PlayDriver::WaitUntilDone(const std::shared_ptr<const BufferFlags>& flags) {
  // Holding this buffer's own flags: a nested play queues a new buffer with
  // new flags, and the stop that began it has already marked these done.
  while (flags != nullptr && (flags->load() & kHeaderDone) == 0 && !host_.IsQuitting()) {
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
