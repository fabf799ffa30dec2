/*
 * Brings the tuning state and the audio output to their starting condition and decides whether the
 * program can go on. Missing data files only bring a message, while an unsuitable device or a
 * failed buffer allocation ends the sequence with false, leaving the later state unset. Messages
 * go through the host, and extra detail and the drone file test through functions the caller can
 * replace.
 */
#include "core/startup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "playback/audio_output.h"
#include "playback/host_services.h"
#include "playback/posix/safe_file_len.h"
#include "tuning/number_text.h"
#include "tuning/tuning_state.h"

namespace nadavex {

bool RegularFileExists(const std::string& name) {
  // The error_code overload reports a failed lookup as false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

void WriteToStandardError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::string MissingDronesMessage(const std::string& missingNames) {
  if (missingNames.empty()) return {};
  return "Sruthi files for " + missingNames +
         " not found. For these sruthis there will be no background Thamboora";
}

bool RunStartup(TuningState& state, AudioOutput& output, HostServices& host,
                const FileExists& exists, const DetailLine& detail) {
  // Starts from the defaults, so nothing held in the caller's state carries over.
  state = TuningState{};

  SetStartTableFile(state);
  if (SafeFileLen(state.TableFile) <= 0)
    host.ShowMessage("File " + state.TableFile + " not found", "");

  SetStartTuningValues(state);
  // The format check asks for this rate.
  output.SetSampleRate(kDefaultSampleRate);

  if (output.CheckDeviceFormats() == 0) {
    // The box keeps its one fixed sentence; which device, and why, goes to
    // the detail line, written first so that a terminal shows it with the box.
    if (!output.FormatRefusal().empty()) detail("nadavex: " + output.FormatRefusal());
    host.ShowMessage("Sound device does not support required configuration", "");
    return false;
  }

  const int16_t memStatus = output.AllocateBuffers();
  output.SetMemStatus(memStatus);
  // Only 1 counts as success; any other status is shown as the error number and handed to the
  // release call.
  if (memStatus != 1) {
    host.ShowMessage("Insufficient Memory, Release some memory and retry (errnum " +
                         PlainNumberText(memStatus) + ")",
                     "");
    output.ReleaseBuffers(memStatus);
    return false;
  }

  SetSruthiLists(state);
  std::string missing;
  // Both lists are read with the same index, so they must stay parallel. Names gather with a comma
  // after each, giving one message for all missing files.
  for (std::size_t i = 0; i < state.DroneFiles.size(); ++i) {
    if (!exists(state.DroneFiles[i])) missing += state.SruthiNames[i] + ",";
  }
  if (!missing.empty()) host.ShowMessage(MissingDronesMessage(missing), "");

  SetSruthiFreqs(state);
  SetStartDrone(state);
  return true;
}

}  // namespace nadavex
