/*
 * Turns a negative ALSA error code into a clause that the caller puts after a colon and closes
 * with a full stop.
 */
#include "playback/alsa/alsa_error_words.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace nadavex::alsa {

std::string AlsaErrorWords(int err) {
  // The sign is flipped to match the positive errno names, so a positive code would miss them and
  // reach the default.
  switch (-err) {
    case ENODEV:
      return "the device is gone (unplugged, switched off or taken away by the sound server)";
    case ENOENT:
      return "ALSA knows no device of that name";
    case ENXIO:
      return "the device is not present";
    case EBUSY:
      return "another program is using the device";
    case EAGAIN:
      return "the device is busy for now";
    // AlsaCapture tries to recover before it reports a lost microphone, so there this code means
    // the restart failed too.
    case EPIPE:
      return "samples were lost and the device could not be started again";
    case ESTRPIPE:
      return "the device was suspended and could not be woken";
    case EIO:
      return "the device reported an input/output error";
    case EBADFD:
      return "the device stopped in a state it cannot leave";
    case EACCES:
    case EPERM:
      return "permission to use the device is refused";
    case EINVAL:
      return "the device does not accept these settings";
    case ENOMEM:
      return "there is not enough memory";
    case ETIMEDOUT:
      return "the device stopped answering";
    default:
      return std::string("ALSA reports \"") + snd_strerror(err) + "\"";
  }
}

}  // namespace nadavex::alsa
