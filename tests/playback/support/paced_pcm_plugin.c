/* A test output that plays in real time without a sound card: an ALSA I/O
 * plugin (pcm type "nadavex_paced") whose position advances with the
 * monotonic clock and never passes what was written. A timerfd, ticking once
 * a period while running, is its poll descriptor. The samples are thrown
 * away; put the "file" plugin over it to keep them. */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

typedef struct {
  snd_pcm_ioplug_t io;
  int timer_fd;
  int running;
  struct timespec started;
  uint64_t written; /* frames handed over since the last prepare */
  uint64_t played;  /* frames played when last stopped */
} paced_t;

static uint64_t frames_since_start(const paced_t* p) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t ns =
      (int64_t)(now.tv_sec - p->started.tv_sec) * 1000000000 + (now.tv_nsec - p->started.tv_nsec);
  if (ns < 0) ns = 0;
  return (uint64_t)ns * p->io.rate / 1000000000u;
}

static uint64_t played_frames(const paced_t* p) {
  if (!p->running) return p->played;
  uint64_t played = frames_since_start(p);
  return played < p->written ? played : p->written;
}

static void arm_timer(paced_t* p, int on) {
  struct itimerspec timer;
  memset(&timer, 0, sizeof timer);
  if (on && p->io.rate > 0) {
    uint64_t ns = (uint64_t)p->io.period_size * 1000000000u / p->io.rate;
    if (ns == 0) ns = 1000000;
    timer.it_interval.tv_sec = (time_t)(ns / 1000000000u);
    timer.it_interval.tv_nsec = (long)(ns % 1000000000u);
    timer.it_value = timer.it_interval;
  }
  timerfd_settime(p->timer_fd, 0, &timer, NULL);
}

static int paced_start(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  clock_gettime(CLOCK_MONOTONIC, &p->started);
  p->running = 1;
  arm_timer(p, 1);
  return 0;
}

static int paced_stop(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  p->played = played_frames(p);
  p->running = 0;
  arm_timer(p, 0);
  return 0;
}

static int paced_prepare(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  p->running = 0;
  p->written = 0;
  p->played = 0;
  arm_timer(p, 0);
  return 0;
}

static snd_pcm_sframes_t paced_pointer(snd_pcm_ioplug_t* io) {
  /* With SND_PCM_IOPLUG_FLAG_BOUNDARY_WA the position may run up to the
   * boundary; a test never gets near it. */
  return (snd_pcm_sframes_t)played_frames(io->private_data);
}

static snd_pcm_sframes_t paced_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                        snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  (void)areas;
  (void)offset;
  paced_t* p = io->private_data;
  p->written += size;
  return (snd_pcm_sframes_t)size;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                              unsigned short* revents) {
  paced_t* p = io->private_data;
  uint64_t ticks;
  (void)!read(p->timer_fd, &ticks, sizeof ticks);
  *revents = (nfds > 0 && (pfd[0].revents & POLLIN)) ? POLLOUT : 0;
  return 0;
}

static int paced_close(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  close(p->timer_fd);
  free(p);
  return 0;
}

static const snd_pcm_ioplug_callback_t paced_callbacks = {
    .start = paced_start,
    .stop = paced_stop,
    .pointer = paced_pointer,
    .transfer = paced_transfer,
    .close = paced_close,
    .prepare = paced_prepare,
    .poll_revents = paced_poll_revents,
};

static int set_constraints(snd_pcm_ioplug_t* io) {
  static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_U8};
  int err;
  if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 2, formats)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256,
                                             4 * 1024 * 1024)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
    return err;
  }
  return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(nadavex_paced) {
  (void)root;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0) {
      continue;
    }
    return -EINVAL;
  }
  if (stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;

  paced_t* p = calloc(1, sizeof *p);
  if (p == NULL) return -ENOMEM;
  p->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (p->timer_fd < 0) {
    free(p);
    return -errno;
  }
  p->io.version = SND_PCM_IOPLUG_VERSION;
  p->io.name = "Nadavex paced test output";
  p->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
  p->io.poll_fd = p->timer_fd;
  p->io.poll_events = POLLIN;
  p->io.mmap_rw = 0;
  p->io.callback = &paced_callbacks;
  p->io.private_data = p;

  int err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
  if (err < 0) {
    close(p->timer_fd);
    free(p);
    return err;
  }
  if ((err = set_constraints(&p->io)) < 0) {
    snd_pcm_ioplug_delete(&p->io);
    return err;
  }
  *pcmp = p->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(nadavex_paced);
