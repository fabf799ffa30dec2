/*
 * Starts FcInit on the member thread and ignores its result.
 */
#include "ui/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace nadavex {

FontConfigWarmUp::FontConfigWarmUp() : thread_([] { FcInit(); }) {}

}  // namespace nadavex
