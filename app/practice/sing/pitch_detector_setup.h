#pragma once

#include <functional>
#include <memory>

#include "music/outcome.h"
#include "practice/sing/pitch_detector.h"

namespace nadavex::sing {

using PitchDetectorFactory = std::function<std::unique_ptr<PitchDetector>()>;

// A detector from `make`, or the line saying why there is none. The
// detector's library may refuse its settings: that is an error line like the
// microphone's, never an exception out of a session's start.
music::Outcome<std::unique_ptr<PitchDetector>> SetUpPitchDetector(const PitchDetectorFactory& make);

}  // namespace nadavex::sing
