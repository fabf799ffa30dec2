#include "gamasynth.h"
