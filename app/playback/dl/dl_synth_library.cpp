#include "playback/dl/dl_synth_library.h"

namespace nadavex {
namespace {

// Returned when the loader or renderer is called unbound; the play driver
// never does so, since it binds first.
constexpr int32_t kNotBound = -1;

}  // namespace

DlSynthLibrary::DlSynthLibrary(const std::string& programFolder,
                               gamasynth_message_handler messageHandler)
    : libraryPath_(PathInFolder(programFolder, "libgamasynth.so")),
      messageHandler_(messageHandler) {}

DlSynthLibrary::~DlSynthLibrary() {
  Unbind();
}

void DlSynthLibrary::Unbind() {
  load_ = nullptr;
  render_ = nullptr;
  module_.Close();
}

std::string DlSynthLibrary::Bind() {
  if (load_ != nullptr && render_ != nullptr) return {};
  Unbind();
  // dlopen would block on a FIFO and map a truncated file past its end;
  // the module refuses both before the loader sees them.
  const std::string problem = module_.Open(libraryPath_);
  if (!problem.empty()) {
    Unbind();
    return "Unable to load the synthesis library " + libraryPath_ + ": " + problem;
  }
  std::string message;
  void* load = module_.Symbol("rdtbsrbn16", &message);
  void* render = load != nullptr ? module_.Symbol("dwrbin32", &message) : nullptr;
  if (load == nullptr || render == nullptr) {
    Unbind();
    return message;
  }
  load_ = reinterpret_cast<LoadFn>(load);
  render_ = reinterpret_cast<RenderFn>(render);
  if (void* setHandler = module_.Symbol("gamasynth_set_message_handler", nullptr)) {
    reinterpret_cast<void (*)(gamasynth_message_handler)>(setHandler)(messageHandler_);
  }
  return {};
}

int32_t DlSynthLibrary::rdtbsrbn16(const char* tablePath, const char* dronePath, uint8_t* droneBuf,
                                   int32_t instrument, int32_t debug) {
  if (load_ == nullptr) return kNotBound;
  return load_(tablePath, dronePath, droneBuf, instrument, debug);
}

int32_t DlSynthLibrary::dwrbin32(const int32_t* script, int16_t* outBuf, int32_t outBytes,
                                 const int16_t* droneBuf, int32_t rate, int32_t instrument,
                                 int32_t droneWeight, int32_t debug) {
  if (render_ == nullptr) return kNotBound;
  return render_(script, outBuf, outBytes, droneBuf, rate, instrument, droneWeight, debug);
}

}  // namespace nadavex
