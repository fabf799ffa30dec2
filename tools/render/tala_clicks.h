#pragma once

#include "practice/varisai_practice/track_clicks.h"

namespace nadavex::render {

// The clicks that keep tala in a practice track are the practice window's.
using varisai::ClickSound;
using varisai::kClapPeak;
using varisai::kClickSamples;
using varisai::kSoftPeak;

}  // namespace nadavex::render
