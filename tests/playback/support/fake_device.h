#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playback/audio_device.h"
#include "playback/device_codes.h"

namespace nadavex::testing {

// An audio device that records every call and answers with chosen codes. A
// written buffer stays queued until FinishBuffer() or Reset() marks it done.
class FakeDevice : public AudioDevice {
 public:
  uint32_t QueryFormat(const PcmFormat& format) override;
  std::string QueryRefusal() const override { return lastRefusal_; }
  uint32_t Open(const PcmFormat& format) override;
  uint32_t PrepareHeader(BufferHeader& header) override;
  uint32_t Write(BufferHeader& header) override;
  void Reset() override;
  void Close() override;
  bool LastPlayFailed() const override { return playFailed; }

  // Plays the queued buffer to its end: sets its done flag and wakes.
  void FinishBuffer();
  bool Playing() const { return queued_ != nullptr; }

  // Answers.
  uint32_t accept16 = kDeviceOk;
  uint32_t accept8 = kDeviceOk;
  // What QueryRefusal answers after a refused query of each format.
  std::string refusal16;
  std::string refusal8;
  uint32_t openResult = kDeviceOk;
  uint32_t prepareResult = kDeviceOk;
  uint32_t writeResult = kDeviceOk;
  // Set done already inside Write, as a device that plays instantly would.
  bool finishOnWrite = false;
  // What LastPlayFailed answers.
  bool playFailed = false;
  WakeCallback wake;

  // What was asked: "query 16", "query 8", "open", "prepare", "write",
  // "reset", "close".
  std::vector<std::string> calls;
  std::vector<PcmFormat> queried;
  PcmFormat opened{};
  const uint8_t* writtenData = nullptr;
  uint32_t writtenBytes = 0;
  std::vector<uint8_t> writtenCopy;

 private:
  std::shared_ptr<BufferFlags> queued_;
  std::string lastRefusal_;
};

}  // namespace nadavex::testing
