#pragma once

namespace nadavex {

// The main window's option groups that shape what its buttons play. The
// window's radio buttons keep their control names (optVeena, optGa,
// optSruthiOff…) as objectNames; these values name what each one chooses.
enum class InstrumentOption { kVeena, kFlute };
enum class TargetNoteOption { kGa, kMa, kPa, kUpperSa };
enum class DroneVolumeOption { kOff, kMedium, kHigh };

}  // namespace nadavex
