#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data_files.h"
#include "gamasynth.h"
#include "playback/silent_drone.h"
#include "playback/synth_library.h"

namespace nadavex {

// The bytes of a play buffer offered to the library's renderer.
inline constexpr int32_t kRenderCapacityBytes = GAMASYNTH_PLAY_BUDGET_BYTES;
// The weight of the drone under a tambura play, whatever the drone volume.
inline constexpr int32_t kTamburaWeight = GAMASYNTH_TAMBURA_WEIGHT;
inline constexpr int32_t kMaxDroneWeight = GAMASYNTH_MAX_WEIGHT;
// The note's weight in the library's mix, against the drone's.
inline constexpr int32_t kNoteMixWeight = 10;

// A sample of a rest as the library mixes it: the drone alone at its
// weight, weight x drone / (weight + 10) in integers.
constexpr int16_t RestSampleOf(int32_t droneWeight, int16_t droneSample) {
  return static_cast<int16_t>(droneWeight * droneSample / (droneWeight + kNoteMixWeight));
}
// A note rendered over no drone (weight 0), mixed afterwards over a drone
// sample as the library mixes them: (10 x note + weight x drone) / (weight + 10).
constexpr int16_t NoteOverDroneSampleOf(int32_t droneWeight, int16_t note, int16_t droneSample) {
  return static_cast<int16_t>((kNoteMixWeight * note + droneWeight * droneSample) /
                              (droneWeight + kNoteMixWeight));
}
inline constexpr const char* kSilenceFile = data_files::kSilence;

// What a play does when its drone recording is missing.
enum class MissingDrone {
  kRefuse,       // the tambura alone: nothing plays
  kPlaySilence,  // a note: sil.wav in its place, or silence made in memory
};

// What a play loads into the library.
struct LoadRequest {
  int32_t instrument = 1;
  std::string tableFile;
  std::string droneFile;  // empty: sil.wav
  MissingDrone whenMissing = MissingDrone::kPlaySilence;
};

// Where a load or a render stopped.
enum class RenderFault {
  kNone,
  kBadInstrument,  // not 0 to 4; `code` holds it
  kTableMissing,   // `table` is missing, empty or not a regular file: `reason`
  kDroneMissing,   // likewise `drone`, and no silence may take its place
  kNotBound,       // `reason` is the binding's message
  kLoadRefused,    // `code` is the loader's
  kRenderRefused,  // `code` is the renderer's count, negative or too large to double
  kBeyondBuffer,   // `code` samples reported, more than the play buffer holds
};

struct RenderStatus {
  RenderFault fault = RenderFault::kNone;
  std::string table;  // the paths checked or loaded
  std::string drone;
  std::string reason;
  int32_t code = 0;

  bool Ok() const { return fault == RenderFault::kNone; }
};

// Which part of a play one render is, for the edge fades: a play rendered
// in pieces is shaped as if it had been rendered whole. A negative total
// means the render is the whole play.
struct PlayPiece {
  int64_t offset = 0;
  int64_t total = -1;
};

// The one path from a play request to faded samples, shared by the program's
// play driver (which then queues them on the device) and the command-line
// renderer (which writes them to a file): it checks the files, picks the
// drone, binds and loads the library, renders, and fades the edges.
class NoteRenderer {
 public:
  // The data files are named relative to `folder`; empty: the current
  // directory.
  explicit NoteRenderer(SynthLibrary& synth, std::string folder = {});
  NoteRenderer(const NoteRenderer&) = delete;
  NoteRenderer& operator=(const NoteRenderer&) = delete;

  // Checks the instrument and the wave tables, picks the drone (for a note
  // whose recording is missing, sil.wav or silence made in memory), binds the
  // library and loads both files into `droneBuffer`, which holds
  // kDroneBufferBytes.
  RenderStatus Load(const LoadRequest& request, uint8_t* droneBuffer);

  // Renders `script` over the loaded drone into `play`, the whole play
  // buffer (the library is offered its first kRenderCapacityBytes), at a
  // weight held to kMaxDroneWeight, and fades the edges. On success
  // `rendered` is the start of `play` that holds the samples.
  RenderStatus Render(const int32_t* script, int32_t instrument, int32_t weight,
                      const uint8_t* droneBuffer, int32_t rate, std::span<int16_t> play,
                      std::span<int16_t>* rendered, PlayPiece piece = {});

 private:
  std::string InFolder(const std::string& name) const;
  // The drone file to load, or empty when it is missing and may not be
  // replaced; `reason` then says why.
  std::string ChooseDrone(const LoadRequest& request, std::string* asked, std::string* reason);

  SynthLibrary& synth_;
  std::string folder_;
  SilentDrone silentDrone_;
};

}  // namespace nadavex
