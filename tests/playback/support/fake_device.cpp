/*
 * Records what the play code asks of a device and answers from preset fields. Write keeps a share
 * of the header's flags, through which FinishBuffer or Reset later sets the done bit; only
 * FinishBuffer also calls `wake`.
 */
#include "fake_device.h"

namespace nadavex::testing {

uint32_t FakeDevice::QueryFormat(const PcmFormat& format) {
  calls.push_back("query " + std::to_string(format.bitsPerSample));
  queried.push_back(format);
  const bool sixteen = format.bitsPerSample == 16;
  const uint32_t answer = sixteen ? accept16 : accept8;
  // An accepted query clears the text, so QueryRefusal speaks for the latest query only.
  lastRefusal_ = answer == kDeviceOk ? "" : sixteen ? refusal16 : refusal8;
  return answer;
}

uint32_t FakeDevice::Open(const PcmFormat& format) {
  calls.push_back("open");
  opened = format;
  return openResult;
}

uint32_t FakeDevice::PrepareHeader(BufferHeader&) {
  calls.push_back("prepare");
  return prepareResult;
}

uint32_t FakeDevice::Write(BufferHeader& header) {
  calls.push_back("write");
  // A refused write leaves the queue and the written records as they were.
  if (writeResult != kDeviceOk) return writeResult;
  writtenData = header.data;
  writtenBytes = header.bufferLength;
  writtenCopy.assign(header.data, header.data + header.bufferLength);
  queued_ = header.flags;
  if (finishOnWrite) FinishBuffer();
  return kDeviceOk;
}

void FakeDevice::Reset() {
  calls.push_back("reset");
  if (queued_ != nullptr) queued_->fetch_or(kHeaderDone);
  queued_.reset();
}

void FakeDevice::Close() {
  calls.push_back("close");
}

void FakeDevice::FinishBuffer() {
  if (queued_ == nullptr) return;
  queued_->fetch_or(kHeaderDone);
  // Let go before waking, so that the callback finds Playing() false and may write again.
  queued_.reset();
  if (wake) wake();
}

}  // namespace nadavex::testing
