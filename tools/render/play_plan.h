#pragma once

#include <cstdint>
#include <string>

#include "playback/note_scripts.h"
#include "render/render_request.h"
#include "sound/tambura_drone.h"

namespace nadavex::render {

// What the program's play driver would be handed for a request: the script
// and the settings of the tuning state at that moment.
struct NotePlan {
  NoteScriptWords script{};
  float freq = 0.0f;  // Hz, as the tuning state holds it
  int32_t instrument = 0;
  int32_t droneWeight = 0;
  std::string tableFile;  // bare names, found in the program's folder
  std::string droneFile;
};

struct TamburaPlan {
  int32_t instrument = 0;
  std::string tableFile;
  std::string droneFile;
  int32_t centiseconds = 0;
  // A living drone (made afresh, never repeating) instead of the drone
  // recording: for tracks longer than the recording's one cycle, and for
  // any Sa or setup of the singer's own. Its Sa, cents included.
  bool living = false;
  double saHz = 0.0;
  sounds::TamburaSetup setup;  // the living drone's tuning, cycle and jawari
};

// The longest track that is the drone recording itself, as Play Tambura
// plays it: one cycle of the loop.
inline constexpr int32_t kRecordedTamburaCs = 400;

// What the main window's buttons would play for the request's options, from
// the same functions the window's tuning handlers use.
NotePlan PlanNote(const RenderRequest& request);
TamburaPlan PlanTambura(const RenderRequest& request);

}  // namespace nadavex::render
