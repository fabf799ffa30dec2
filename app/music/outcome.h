// A value or the message saying why there is none: how this library reports
// a name, a notation or a mapping it cannot accept.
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

}  // namespace nadavex::music
