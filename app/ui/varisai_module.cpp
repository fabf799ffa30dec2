// libnadavex-varisai.so: the varisai practice with its microphone and
// aubio's detector, opened when Practice - Varisai is first chosen.
#include "alsa_varisai.h"
#include "module_entry_points.h"

NADAVEX_MODULE_EXPORT nadavex::VarisaiView* nadavex_make_varisai(
    const nadavex::VarisaiNeeds& needs) {
  return new nadavex::AlsaVarisai(needs);
}
