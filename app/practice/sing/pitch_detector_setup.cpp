/*
 * Runs the factory and turns a standard exception or a null detector into a refusal; an empty
 * factory throws std::bad_function_call and so ends as a refusal too.
 */
#include "practice/sing/pitch_detector_setup.h"

#include <exception>
#include <string>

namespace nadavex::sing {

music::Outcome<std::unique_ptr<PitchDetector>> SetUpPitchDetector(
    const PitchDetectorFactory& make) {
  using Result = music::Outcome<std::unique_ptr<PitchDetector>>;
  std::unique_ptr<PitchDetector> detector;
  try {
    detector = make();
  } catch (const std::exception& e) {
    return Result::Refused(std::string("The pitch detector could not be set up: ") + e.what() +
                           ".");
  }
  if (!detector) return Result::Refused("The pitch detector could not be set up.");
  return Result::Of(std::move(detector));
}

}  // namespace nadavex::sing
