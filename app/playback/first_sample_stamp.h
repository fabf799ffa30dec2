#pragma once

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

namespace nadavex {

// Now on the steady clock, in seconds: the clock the sound devices stamp
// their samples on, so that a microphone's and an output's stamps compare.
inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the first sample of a stream met the air (was heard from an output,
// or taken by a microphone), on the steady clock. The device tells, at
// moments of its choosing, how many samples lie between its first and that
// moment; each such moment gives the first sample's time. A late wake-up
// between the device's count and the clock's reading, or a device position
// that moves in steps, only ever makes that time look later, so the
// earliest one is kept. Noted on the device's thread, read on any.
class FirstSampleStamp {
 public:
  // A new stream: nothing known.
  void Reset() {
    earliest_ = kUnknown;
    frozen_ = false;
  }
  // At `now`, `samplesSinceFirst` samples at `rate` lay between the first
  // sample and now.
  void Note(double now, double samplesSinceFirst, unsigned rate) {
    if (frozen_ || rate == 0) return;
    const double at = now - samplesSinceFirst / rate;
    const double known = earliest_;
    if (std::isnan(known) || at < known) earliest_ = at;
  }
  // After a gap in the stream (an underrun or an overrun) the count no
  // longer follows the clock: what is known stays, and nothing is added.
  void Freeze() { frozen_ = true; }
  std::optional<double> Get() const {
    const double known = earliest_;
    if (std::isnan(known)) return std::nullopt;
    return known;
  }

 private:
  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
  std::atomic<double> earliest_{kUnknown};
  std::atomic<bool> frozen_{false};
};

}  // namespace nadavex
