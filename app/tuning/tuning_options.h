#pragma once

namespace nadavex {

// The main window's option groups that shape what its buttons play.
enum class InstrumentOption { optVeena, optFlute };
enum class TargetNoteOption { optGa, optMa, optPa, optUsa };
enum class DroneVolumeOption { optSruthiOff, optsruthiHalf, optSruthiOn };

}  // namespace nadavex
