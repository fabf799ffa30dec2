#pragma once

#include <cstdint>
#include <string>

#include "gamasynth.h"
#include "playback/dl/dl_module.h"
#include "playback/synth_library.h"

namespace nadavex {

// Binds libgamasynth.so from the program's folder with dlopen/dlsym at the
// first play request. The optional message handler is installed into the
// library (when it exports gamasynth_set_message_handler) right after it is
// bound, so that its diagnostic boxes reach the window toolkit.
class DlSynthLibrary : public SynthLibrary {
 public:
  explicit DlSynthLibrary(const std::string& programFolder,
                          gamasynth_message_handler messageHandler = nullptr);
  DlSynthLibrary(const DlSynthLibrary&) = delete;
  DlSynthLibrary& operator=(const DlSynthLibrary&) = delete;
  ~DlSynthLibrary() override;

  std::string Bind() override;
  int32_t rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                     int32_t instrument, int32_t debug) override;
  int32_t dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                   const int16_t* droneBuf, int32_t rate, int32_t instrument, int32_t droneWeight,
                   int32_t debug) override;

  // The absolute path that Bind opens.
  const std::string& LibraryPath() const { return libraryPath_; }

 private:
  using LoadFn = int32_t (*)(const char*, const char*, uint8_t*, int32_t, int32_t);
  using RenderFn = int32_t (*)(const int32_t*, int16_t*, int32_t, const int16_t*, int32_t, int32_t,
                               int32_t, int32_t);

  void Unbind();

  std::string libraryPath_;
  gamasynth_message_handler messageHandler_;
  DlModule module_;
  LoadFn load_ = nullptr;
  RenderFn render_ = nullptr;
};

}  // namespace nadavex
