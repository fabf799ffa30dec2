#pragma once

#include <cstddef>
#include <vector>

#include "practice/sing/pitch_detector.h"
#include "practice/varisai/take.h"

namespace nadavex::varisai {

// How a detector's frames lie on the take's clock: frame k analyses the
// window ending with hop k, which starts `firstHopSeconds` + k hops in.
struct DetectorClock {
  double firstHopSeconds = 0.0;
  std::size_t hopSamples = 441;
  std::size_t windowSamples = 2048;
  unsigned rate = 44100;
};

// The frames timed at their windows' middles. A frame's level is that of its
// own hop, at the window's end, so each frame takes the level of the hop
// nearest its window's middle: level and pitch then speak of the same moment.
std::vector<SungFrame> PlaceFrames(const std::vector<sing::PitchFrame>& frames,
                                   const DetectorClock& clock);

// Which frames count as voice. The relative gate keeps out the drone heard
// through the microphone, quieter than the voice.
struct VoiceGate {
  double minConfidence = 0.8;
  double minLevelDb = -45.0;
  double belowVoiceDb = 20.0;  // frames this far under the take's voice level are no voice
  double minHz = 60.0;
  double maxHz = 1300.0;
};

// The take's voiced frames as cents over Sa (NaN for no voice), with a
// three-frame median inside each voiced run so a single octave slip of the
// detector never counts.
std::vector<double> VoicedCents(const std::vector<SungFrame>& frames, double saHz,
                                const VoiceGate& gate);

}  // namespace nadavex::varisai
