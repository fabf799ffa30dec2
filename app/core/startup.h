#pragma once

#include <functional>
#include <string>

namespace nadavex {

class AudioOutput;
class HostServices;
struct TuningState;

// Whether a file of that name exists in the current directory.
using FileExists = std::function<bool(const std::string& name)>;
bool RegularFileExists(const std::string& name);

// Where start-up writes the details its message boxes leave out, one line at
// a time; by default standard error, for whoever started the program from a
// terminal or reads its log.
using DetailLine = std::function<void(const std::string& line)>;
void WriteToStandardError(const std::string& line);

// The start-up checks and initial values, run before the main window is
// shown and after the program's folder has become the current directory:
// the wave-table file (warn and go on), the tuning values and sample rate,
// the device formats (end, with the device's name and reason as a detail
// line), the buffers (release what was got and end), the drone recordings
// (warn and go on), the sruthi frequencies and the drone choice. Returns
// false when the program must end at once.
bool RunStartup(TuningState& state, AudioOutput& output, HostServices& host,
                const FileExists& exists = RegularFileExists,
                const DetailLine& detail = WriteToStandardError);

// The text for drones that are missing, given the sruthi names of the
// missing ones each followed by ","; empty names give no text.
std::string MissingDronesMessage(const std::string& missingNames);

}  // namespace nadavex
