#include "dl_synth_library.h"

#include <dlfcn.h>

#include "elf_library_check.h"
#include "regular_file.h"

namespace nadavex {
namespace {

// Returned when the loader or renderer is called unbound; the play driver
// never does so, since it binds first.
constexpr int32_t kNotBound = -1;

std::string LastDlError() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

DlSynthLibrary::DlSynthLibrary(const std::string& programFolder,
                               gamasynth_message_handler messageHandler)
    : libraryPath_(JoinPath(programFolder, "libgamasynth.so")), messageHandler_(messageHandler) {}

DlSynthLibrary::~DlSynthLibrary() {
  Unbind();
}

void DlSynthLibrary::Unbind() {
  load_ = nullptr;
  render_ = nullptr;
  if (handle_ != nullptr) ::dlclose(handle_);
  handle_ = nullptr;
}

std::string DlSynthLibrary::Bind() {
  if (load_ != nullptr && render_ != nullptr) return {};
  Unbind();
  const std::string unable = "Unable to load the synthesis library " + libraryPath_ + ": ";
  // dlopen would block on a FIFO and map a truncated file past its end, so
  // only a regular file that holds every segment it asks for is handed on.
  {
    const RegularFile file = OpenRegularFile(libraryPath_);
    if (!file.error.empty()) return unable + file.error;
    const std::string problem = ElfLoadProblem(file.fd.Get(), file.size);
    if (!problem.empty()) return unable + problem;
  }
  ::dlerror();
  handle_ = ::dlopen(libraryPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return unable + LastDlError();
  // Look up one function: its address, or the message naming it.
  auto lookUp = [this](const char* name, std::string& message) -> void* {
    ::dlerror();
    void* symbol = ::dlsym(handle_, name);
    if (symbol == nullptr) {
      message = std::string("Unable to find the function ") + name + " in " + libraryPath_ + ": " +
                LastDlError();
    }
    return symbol;
  };
  std::string message;
  void* load = lookUp("rdtbsrbn16", message);
  void* render = load != nullptr ? lookUp("dwrbin32", message) : nullptr;
  if (load == nullptr || render == nullptr) {
    Unbind();
    return message;
  }
  load_ = reinterpret_cast<LoadFn>(load);
  render_ = reinterpret_cast<RenderFn>(render);
  ::dlerror();
  if (void* setHandler = ::dlsym(handle_, "gamasynth_set_message_handler")) {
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
