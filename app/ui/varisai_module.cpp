// libnadavex-varisai.so: the varisai practice with its microphone and
// aubio's detector, opened when Practice - Varisai is first chosen.
#include "ui/alsa_varisai.h"
#include "ui/module_entry_points.h"

NADAVEX_MODULE_EXPORT nadavex::VarisaiView* nadavex_make_varisai(
    const nadavex::VarisaiNeeds& needs) {
  return new nadavex::AlsaVarisai(needs);
}
