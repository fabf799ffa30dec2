// A value or the message saying why there is none: how this library reports
// a name, a notation or a mapping it cannot accept, and how the practice
// code reports every fallible step (Outcome<void> for a step that gives no
// value).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace nadavex::music {

template <class T>
class Outcome {
 public:
  static Outcome Of(T value) {
    Outcome o;
    o.value_ = std::move(value);
    return o;
  }
  static Outcome Refused(const std::string& message) {
    Outcome o;
    o.error_ = message;
    return o;
  }

  bool Ok() const { return value_.has_value(); }
  // Only when Ok().
  const T& Value() const { return *value_; }
  T& Value() { return *value_; }
  // Empty when Ok().
  const std::string& Error() const { return error_; }

 private:
  std::optional<T> value_;
  std::string error_;
};

// A step that gives nothing but may fail: done, or the message saying why
// not.
template <>
class Outcome<void> {
 public:
  static Outcome Done() { return Outcome(); }
  static Outcome Refused(const std::string& message) {
    Outcome o;
    o.refused_ = true;
    o.error_ = message;
    return o;
  }
  // From an interface that answers "" when it did the step, else its message.
  static Outcome FromMessage(const std::string& messageOrEmpty) {
    return messageOrEmpty.empty() ? Done() : Refused(messageOrEmpty);
  }

  bool Ok() const { return !refused_; }
  // Empty when Ok().
  const std::string& Error() const { return error_; }

 private:
  bool refused_ = false;
  std::string error_;
};

}  // namespace nadavex::music
