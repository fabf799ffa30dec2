#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/outcome.h"
#include "music/raga_catalog.h"
#include "practice/varisai_practice/exercise_track.h"
#include "render/render_request.h"

namespace nadavex::render {

// The notes and clicks of a track are the practice window's own.
using varisai::ClickKind;
using varisai::TrackClick;
using varisai::TrackNote;
using varisai::TrackNoteWords;

// A phrase or an exercise as a track: each swara one note of the note
// renderer at its own place, the living drone at the Sa under them, and
// the tala's clicks.
struct TrackPlan : varisai::TrackLayout {
  int32_t instrument = 0;   // the library's number
  std::string tableFile;    // bare name, found in the program's folder
  int32_t droneWeight = 0;  // the drone volume's weight; 0: no drone
  double droneSaHz = 0.0;   // the living drone's Sa (the veena's Sa)
};

// The lead-in before a track's first note or click, as before a note.
int64_t TrackLeadInSamples();
// The longest note one render of the play buffer holds, in centiseconds.
int16_t LongestTrackNoteCs();

// The Sa of the track's notes on its instrument (the flute plays two
// octaves up), and that of its drone.
double VeenaSaOf(const RenderRequest& request);
double InstrumentSaOf(const RenderRequest& request);

// The phrase of request.phrase in request.raga, note after note, each
// request.phraseNoteCs long. Refused: an unknown raga (naming the nearest),
// a text that is not swaras, a swara the raga lacks.
music::Outcome<TrackPlan> PlanPhrase(const RenderRequest& request,
                                     const music::RagaCatalog& catalog);

// The exercise request.exercise in request.raga at request.bpm and
// request.speed, laid as the practice window lays it after the lead-in:
// one avartanam of count-in with the tala's clicks alone,
// then each swara on its place of the beat grid, to the end of the last
// avartanam. Refused: an unknown exercise or raga, or a raga that lacks a
// degree the exercise needs.
music::Outcome<TrackPlan> PlanExercise(const RenderRequest& request,
                                       const music::RagaCatalog& catalog);

}  // namespace nadavex::render
