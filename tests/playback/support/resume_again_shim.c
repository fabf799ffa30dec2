/* Loaded with LD_PRELOAD in front of libasound: after
 * nadavex_test_refuse_resumes(n), the next n calls of snd_pcm_resume answer
 * -EAGAIN, as a device that is not ready to resume yet does. Every other
 * call goes to libasound's own. */
#define _GNU_SOURCE
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdatomic.h>

static atomic_int refusals;

void nadavex_test_refuse_resumes(int n) {
  atomic_store(&refusals, n);
}

int snd_pcm_resume(snd_pcm_t* pcm) {
  int left = atomic_load(&refusals);
  while (left > 0) {
    if (atomic_compare_exchange_weak(&refusals, &left, left - 1)) return -EAGAIN;
  }
  int (*real)(snd_pcm_t*) = (int (*)(snd_pcm_t*))dlsym(RTLD_NEXT, "snd_pcm_resume");
  return real != NULL ? real(pcm) : -ENOSYS;
}
