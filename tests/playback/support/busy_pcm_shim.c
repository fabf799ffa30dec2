/* Loaded with LD_PRELOAD in front of libasound: every PCM open finds the
 * device held by another program. */
#include <alsa/asoundlib.h>
#include <errno.h>

int snd_pcm_open(snd_pcm_t** pcm, const char* name, snd_pcm_stream_t stream, int mode) {
  (void)name;
  (void)stream;
  (void)mode;
  if (pcm != NULL) *pcm = NULL;
  return -EBUSY;
}
