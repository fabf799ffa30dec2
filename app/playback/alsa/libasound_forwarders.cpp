// The parts of libasound the program calls, defined here so that the
// library is opened at the first call, not at every start: the window shows
// without it, and a start whose format check a child process answers never
// opens it at all.
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <mutex>

#include "playback/dl/forward_to_library.h"

namespace {

// What snd_strerror gives for any code when the library is missing. A failed snd_pcm_open then
// returns -ENOENT, and the text a caller prints for it names the real cause. The string has static
// storage, so the pointer stays valid as long as the program runs.
constexpr const char* kNotOpened = "libasound.so.2 could not be opened";

// An error handler set before the library is open waits for it.
std::mutex handlerMutex;
// Guarded by handlerMutex, as is the flag below. Only the latest request is kept: of two handlers
// set before the library opens, the second replaces the first.
snd_lib_error_handler_t pendingHandler = nullptr;
// A flag of its own is needed because null is a valid handler: it asks libasound to go back to its
// default one, so a null pendingHandler cannot mean that nothing waits.
bool handlerPending = false;

// Given to the library object in Libasound() as its callback, and hands over the handler that
// snd_lib_error_set_handler stored. It must not call that function by its plain name: this would
// reach the forwarder in this program, which locks handlerMutex again on the same thread and would
// hang.
void ApplyPendingHandler(void* handle) {
  const std::lock_guard lock(handlerMutex);
  if (!handlerPending) return;
  // Cleared before the lookup, so a request is handed over at most once; if the symbol is missing,
  // it is dropped and not tried again.
  handlerPending = false;
  // dlsym with a handle searches that library and what it depends on, so it does not find the
  // function of the same name defined below. Taking the type from the header's declaration keeps
  // the cast in step with the real signature.
  auto* set = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(
      dlsym(handle, "snd_lib_error_set_handler"));
  if (set != nullptr) set(pendingHandler);
}

// The static is built at the first call, once even when several threads arrive together, so it is
// ready for whichever forwarder runs first, whatever the order in which other static objects are
// built. Building it is separate from opening the library: snd_lib_error_set_handler calls this
// only to ask IsOpen.
nadavex::SystemLibraryOnDemand& Libasound() {
  // One per process, as the library itself is.
  static nadavex::SystemLibraryOnDemand library("libasound.so.2", &ApplyPendingHandler);
  return library;
}

}  // namespace

// The program silences the library at start, which must not open it.
extern "C" int snd_lib_error_set_handler(snd_lib_error_handler_t handler) {
  {
    const std::lock_guard lock(handlerMutex);
    // The test and the two stores happen under the lock that ApplyPendingHandler also takes, so it
    // sees either no request or a complete one, never the flag without its handler.
    if (!Libasound().IsOpen()) {
      pendingHandler = handler;
      handlerPending = true;
      // Reports success although the library has not seen the handler yet; what it returns later,
      // in ApplyPendingHandler, is not passed on to anyone.
      return 0;
    }
  }
  // Reached only once the library is open, so the address, looked up a single time and kept, is
  // not fixed as null merely because the call came early. The lock is released by now: if the
  // lookup led to ApplyPendingHandler on this thread, taking the same std::mutex twice would hang.
  static const auto real =
      reinterpret_cast<decltype(&snd_lib_error_set_handler)>(Libasound().Function(
          "snd_lib_error_set_handler", reinterpret_cast<const void*>(&snd_lib_error_set_handler)));
  return real == nullptr ? -ENOENT : real(handler);
}

// Each entry gives the return type, the name, the parameters, the same parameters as they are
// passed on, and last the result when the real function cannot be had. That result is chosen to
// read as a failure to callers of libasound: -ENOENT where a negative number means an error, null
// for the functions that return a name or hint, 0 for the sizes, and SND_PCM_STATE_DISCONNECTED
// for the state, which has no error value. The two void functions leave it empty. A new entry
// needs its arguments in the order of its parameters.
NADAVEX_FORWARD(Libasound(), int, snd_device_name_free_hint, (void** hints), (hints), -ENOENT)
NADAVEX_FORWARD(Libasound(), char*, snd_device_name_get_hint, (const void* hint, const char* id),
                (hint, id), nullptr)
NADAVEX_FORWARD(Libasound(), int, snd_device_name_hint,
                (int card, const char* iface, void*** hints), (card, iface, hints), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_close, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_delay, (snd_pcm_t * pcm, snd_pcm_sframes_t* delayp),
                (pcm, delayp), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_drain, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_drop, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), const char*, snd_pcm_format_name, (const snd_pcm_format_t format),
                (format), nullptr)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_format_physical_width, (snd_pcm_format_t format),
                (format), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_get_params,
                (snd_pcm_t * pcm, snd_pcm_uframes_t* buffer_size, snd_pcm_uframes_t* period_size),
                (pcm, buffer_size, period_size), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params, (snd_pcm_t * pcm, snd_pcm_hw_params_t* params),
                (pcm, params), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_any,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params), (pcm, params), -ENOENT)
NADAVEX_FORWARD(Libasound(), void, snd_pcm_hw_params_free, (snd_pcm_hw_params_t * obj), (obj), )
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_get_buffer_size,
                (const snd_pcm_hw_params_t* params, snd_pcm_uframes_t* val), (params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_get_period_size,
                (const snd_pcm_hw_params_t* params, snd_pcm_uframes_t* frames, int* dir),
                (params, frames, dir), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_malloc, (snd_pcm_hw_params_t * *ptr), (ptr),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_access,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, snd_pcm_access_t _access),
                (pcm, params, _access), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_buffer_time_near,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int* val, int* dir),
                (pcm, params, val, dir), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_channels,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int val),
                (pcm, params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_format,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, snd_pcm_format_t val),
                (pcm, params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_period_time_near,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int* val, int* dir),
                (pcm, params, val, dir), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_periods_near,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int* val, int* dir),
                (pcm, params, val, dir), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_rate,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int val, int dir),
                (pcm, params, val, dir), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_hw_params_set_rate_resample,
                (snd_pcm_t * pcm, snd_pcm_hw_params_t* params, unsigned int val),
                (pcm, params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), size_t, snd_pcm_hw_params_sizeof, (), (), 0)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_open,
                (snd_pcm_t * *pcm, const char* name, snd_pcm_stream_t stream, int mode),
                (pcm, name, stream, mode), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_poll_descriptors,
                (snd_pcm_t * pcm, struct pollfd* pfds, unsigned int space), (pcm, pfds, space),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_poll_descriptors_count, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_poll_descriptors_revents,
                (snd_pcm_t * pcm, struct pollfd* pfds, unsigned int nfds, unsigned short* revents),
                (pcm, pfds, nfds, revents), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_prepare, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), snd_pcm_sframes_t, snd_pcm_readi,
                (snd_pcm_t * pcm, void* buffer, snd_pcm_uframes_t size), (pcm, buffer, size),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_recover, (snd_pcm_t * pcm, int err, int silent),
                (pcm, err, silent), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_resume, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_set_params,
                (snd_pcm_t * pcm, snd_pcm_format_t format, snd_pcm_access_t access,
                 unsigned int channels, unsigned int rate, int soft_resample, unsigned int latency),
                (pcm, format, access, channels, rate, soft_resample, latency), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_start, (snd_pcm_t * pcm), (pcm), -ENOENT)
NADAVEX_FORWARD(Libasound(), snd_pcm_state_t, snd_pcm_state, (snd_pcm_t * pcm), (pcm),
                SND_PCM_STATE_DISCONNECTED)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_sw_params, (snd_pcm_t * pcm, snd_pcm_sw_params_t* params),
                (pcm, params), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_sw_params_current,
                (snd_pcm_t * pcm, snd_pcm_sw_params_t* params), (pcm, params), -ENOENT)
NADAVEX_FORWARD(Libasound(), void, snd_pcm_sw_params_free, (snd_pcm_sw_params_t * obj), (obj), )
NADAVEX_FORWARD(Libasound(), int, snd_pcm_sw_params_malloc, (snd_pcm_sw_params_t * *ptr), (ptr),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_sw_params_set_avail_min,
                (snd_pcm_t * pcm, snd_pcm_sw_params_t* params, snd_pcm_uframes_t val),
                (pcm, params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_sw_params_set_start_threshold,
                (snd_pcm_t * pcm, snd_pcm_sw_params_t* params, snd_pcm_uframes_t val),
                (pcm, params, val), -ENOENT)
NADAVEX_FORWARD(Libasound(), size_t, snd_pcm_sw_params_sizeof, (), (), 0)
NADAVEX_FORWARD(Libasound(), int, snd_pcm_wait, (snd_pcm_t * pcm, int timeout), (pcm, timeout),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), snd_pcm_sframes_t, snd_pcm_writei,
                (snd_pcm_t * pcm, const void* buffer, snd_pcm_uframes_t size), (pcm, buffer, size),
                -ENOENT)
NADAVEX_FORWARD(Libasound(), const char*, snd_strerror, (int errnum), (errnum), kNotOpened)
