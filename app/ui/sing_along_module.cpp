// libnadavex-sing-along.so: Sing along with its microphone and aubio's
// detector, opened when Sing along is first chosen so that the program
// starts without aubio and the FFmpeg libraries it brings.
#include "ui/alsa_sing_along.h"
#include "ui/module_entry_points.h"

NADAVEX_MODULE_EXPORT nadavex::SingAlongView* nadavex_make_sing_along(
    const nadavex::SingAlongNeeds& needs) {
  return new nadavex::AlsaSingAlong(needs);
}
