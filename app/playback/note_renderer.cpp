/*
 * Turns a play request into faded samples in two calls. Load checks the files, settles on a drone,
 * binds the library and fills the drone buffer; Render then needs that same buffer to mix the
 * script over it. Both report through RenderStatus, whose fault tells which step stopped and which
 * of the other fields matter.
 */
#include "playback/note_renderer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "playback/edge_fades.h"
#include "playback/posix/regular_file.h"

namespace nadavex {
namespace {

// Empty when `path` is a regular file the library may read: not empty and
// with a length that fits 32 bits; otherwise why not.
std::string UnusableReason(const std::string& path) {
  const RegularFile file = OpenRegularFile(path);
  if (!file.error.empty()) return file.error;
  if (file.size == 0) return "Empty file";
  if (file.size > std::numeric_limits<int32_t>::max()) return "File too large";
  return {};
}

RenderStatus Fault(RenderFault fault, int32_t code = 0) {
  RenderStatus status;
  status.fault = fault;
  status.code = code;
  return status;
}

}  // namespace

NoteRenderer::NoteRenderer(SynthLibrary& synth, std::string folder)
    : synth_(synth), folder_(std::move(folder)) {}

std::string NoteRenderer::InFolder(const std::string& name) const {
  if (folder_.empty()) return name;
  return folder_.back() == '/' ? folder_ + name : folder_ + "/" + name;
}

// Tries the requested file, then the silence file, then silence made in memory, the last two only
// under kPlaySilence. `asked` and `reason` keep describing the requested file even when a
// replacement is returned, so that a refusal names the file the caller wanted.
std::string NoteRenderer::ChooseDrone(const LoadRequest& request, std::string* asked,
                                      std::string* reason) {
  *asked = InFolder(request.droneFile.empty() ? kSilenceFile : request.droneFile);
  *reason = UnusableReason(*asked);
  if (reason->empty()) return *asked;
  if (request.whenMissing == MissingDrone::kPlaySilence) {
    std::string silence = InFolder(kSilenceFile);
    if (UnusableReason(silence).empty()) return silence;
    std::string inMemory = silentDrone_.Path();
    if (!inMemory.empty()) return inMemory;
  }
  return {};
}

RenderStatus NoteRenderer::Load(const LoadRequest& request, uint8_t* droneBuffer) {
  // Cheap checks come first: a bad instrument or a missing file is reported before the library is
  // bound.
  if (request.instrument < GAMASYNTH_INSTRUMENT_MIN ||
      request.instrument > GAMASYNTH_INSTRUMENT_MAX) {
    return Fault(RenderFault::kBadInstrument, request.instrument);
  }
  RenderStatus status;
  status.table = InFolder(request.tableFile);
  if (status.reason = UnusableReason(status.table); !status.reason.empty()) {
    status.fault = RenderFault::kTableMissing;
    return status;
  }
  std::string asked;
  status.drone = ChooseDrone(request, &asked, &status.reason);
  if (status.drone.empty()) {
    // The chosen path is empty here, so the requested one is put back for the message.
    status.drone = asked;
    status.fault = RenderFault::kDroneMissing;
    return status;
  }
  // On success Bind's empty text also clears the reason left by a drone that was replaced, so a
  // load that goes through carries none.
  if (status.reason = synth_.Bind(); !status.reason.empty()) {
    status.fault = RenderFault::kNotBound;
    return status;
  }
  status.code = synth_.rdtbsrbn16(status.table.c_str(), status.drone.c_str(), droneBuffer,
                                  request.instrument, 0);
  if (status.code != GAMASYNTH_LOAD_OK) status.fault = RenderFault::kLoadRefused;
  return status;
}

RenderStatus NoteRenderer::Render(const int32_t* script, int32_t instrument, int32_t weight,
                                  const uint8_t* droneBuffer, int32_t rate, std::span<int16_t> play,
                                  std::span<int16_t>* rendered, PlayPiece piece) {
  *rendered = {};
  // The drone buffer is malloc'd storage, readable as 16-bit samples.
  const int32_t samples = synth_.dwrbin32(script, play.data(), kRenderCapacityBytes,
                                          reinterpret_cast<const int16_t*>(droneBuffer), rate,
                                          instrument, std::min(weight, kMaxDroneWeight), 0);
  // Twice the count as a 32-bit value, wrapping (not overflowing) for codes
  // no renderer returns.
  const auto byteCount = static_cast<int32_t>(static_cast<uint32_t>(samples) * 2u);
  // For a count of 0 or more the doubled value turns negative from 1073741824 up, where it reaches
  // 2^31. Negative counts must be refused before the cast to size_t below, which would make them
  // huge and report the wrong fault.
  if (samples < 0 || byteCount < 0) return Fault(RenderFault::kRenderRefused, samples);
  // Nothing past the buffer may be shaped or played, whatever the count.
  if (static_cast<std::size_t>(samples) > play.size()) {
    // `rendered` was emptied at the start, so a caller that gets a fault holds no samples.
    return Fault(RenderFault::kBeyondBuffer, samples);
  }
  *rendered = play.first(static_cast<std::size_t>(samples));
  // The fades are applied to the samples actually rendered, not to the whole buffer; otherwise the
  // release would fall on unused space after a short play.
  if (piece.total < 0) {
    ApplyEdgeFades(*rendered);
  } else {
    // The piece's total, not this render's count, sets the ramp lengths and where the release
    // begins, so an inner piece may stay unchanged.
    ApplyEdgeFades(*rendered, piece.offset, piece.total);
  }
  return {};
}

}  // namespace nadavex
