/* A test microphone: an ALSA I/O plugin (pcm type "nadavex_capture") that
 * captures 16-bit mono samples from a raw file in real time (or `speed`
 * times faster), then silence. It can also be told to overrun once at a
 * frame (`overrun_at`) or to lose its device for good (`lose_after`). Its
 * rate is `rate` (fixed); put the plug plugin over it to convert. With
 * `log`, each open and each close appends a line "open" or "close" to that
 * file, so a test can see that every device opened is closed once. With
 * `start_stamp`, each start writes its moment on the monotonic clock to that
 * file: when the first sample captured was taken. With `follow`, the file
 * is a singer who sings with an output: its first sample is taken at the
 * moment the output's `start_stamp` file `follow` names (the first moment
 * there after this device's first start), silence before; at `speed` 1. */
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <errno.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include "pcm_plugin_clock.h"

typedef struct {
  snd_pcm_ioplug_t io;
  int timer_fd;
  int running;
  int lost;
  struct timespec started;
  uint64_t base;  /* frames captured before the last start */
  uint64_t taken; /* frames handed to the reader */
  int16_t* samples;
  size_t count;
  size_t next; /* next sample of the file */
  long speed;
  long long overrun_at;
  long long lose_after;
  char* log;    /* NULL: no log */
  char* stamp;  /* NULL: no start stamp written */
  char* follow; /* NULL: the file from the first sample on */
  int follow_known;
  uint64_t follow_frame; /* the frame the file's first sample falls on */
  uint64_t handed;       /* frames handed out since the first start */
  int ever_started;
  struct timespec first_started;
} capture_t;

static void log_event(const capture_t* p, const char* event) {
  if (p->log == NULL) return;
  FILE* f = fopen(p->log, "a");
  if (f == NULL) return;
  fprintf(f, "%s\n", event);
  fclose(f);
}

static uint64_t captured_frames(const capture_t* p) {
  if (!p->running) return p->base;
  return p->base + pcm_clock_frames_since(&p->started, p->io.rate, (uint64_t)p->speed);
}

static void arm_timer(capture_t* p, int on) {
  pcm_clock_arm(p->timer_fd, on, p->io.period_size, p->io.rate, (uint64_t)p->speed);
}

static int capture_start(snd_pcm_ioplug_t* io) {
  capture_t* p = io->private_data;
  if (p->lost) return -ENODEV;
  clock_gettime(CLOCK_MONOTONIC, &p->started);
  if (!p->ever_started) {
    p->ever_started = 1;
    p->first_started = p->started;
  }
  if (p->stamp != NULL) pcm_clock_write_stamp(p->stamp, &p->started);
  p->running = 1;
  arm_timer(p, 1);
  return 0;
}

/* Whether the output followed has begun since this device first started;
 * from then on, the frame its first sample is heard on. */
static int follow_known(capture_t* p) {
  if (p->follow_known) return 1;
  struct timespec heard;
  if (!p->ever_started || !pcm_clock_read_stamp(p->follow, &heard)) return 0;
  int64_t ns = pcm_clock_ns_between(&p->first_started, &heard);
  if (ns < 0) return 0; /* an earlier play of the output */
  p->follow_frame = (uint64_t)((ns * (int64_t)p->io.rate + 500000000) / 1000000000);
  p->follow_known = 1;
  return 1;
}

static int capture_stop(snd_pcm_ioplug_t* io) {
  capture_t* p = io->private_data;
  p->base = captured_frames(p);
  p->running = 0;
  arm_timer(p, 0);
  return 0;
}

static int capture_prepare(snd_pcm_ioplug_t* io) {
  capture_t* p = io->private_data;
  if (p->lost) return -ENODEV;
  p->running = 0;
  p->base = 0;
  p->taken = 0;
  arm_timer(p, 0);
  return 0;
}

static snd_pcm_sframes_t capture_pointer(snd_pcm_ioplug_t* io) {
  capture_t* p = io->private_data;
  if (p->lost) return -ENODEV;
  if (p->lose_after >= 0 && p->next >= (size_t)p->lose_after) {
    p->lost = 1;
    return -ENODEV;
  }
  if (p->overrun_at >= 0 && p->next >= (size_t)p->overrun_at) {
    p->overrun_at = -1;
    return -EPIPE;
  }
  /* Never more than a buffer ahead of the reader. */
  uint64_t captured = captured_frames(p);
  if (captured > p->taken + io->buffer_size) captured = p->taken + io->buffer_size;
  return (snd_pcm_sframes_t)captured;
}

static snd_pcm_sframes_t capture_transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                          snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  capture_t* p = io->private_data;
  char* base = (char*)areas[0].addr + (areas[0].first + areas[0].step * offset) / 8;
  unsigned step = areas[0].step / 8;
  const int heard = p->follow != NULL && follow_known(p);
  for (snd_pcm_uframes_t i = 0; i < size; ++i) {
    int16_t s = p->next < p->count ? p->samples[p->next] : 0;
    if (p->follow != NULL) {
      uint64_t f = p->handed;
      s = 0;
      if (heard && f >= p->follow_frame && f - p->follow_frame < p->count) {
        s = p->samples[f - p->follow_frame];
      }
    }
    ++p->next;
    ++p->handed;
    memcpy(base + i * step, &s, sizeof s);
  }
  p->taken += size;
  return (snd_pcm_sframes_t)size;
}

static int capture_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                                unsigned short* revents) {
  capture_t* p = io->private_data;
  uint64_t ticks;
  (void)!read(p->timer_fd, &ticks, sizeof ticks);
  *revents = (nfds > 0 && (pfd[0].revents & POLLIN)) ? POLLIN : 0;
  return 0;
}

static int capture_close(snd_pcm_ioplug_t* io) {
  capture_t* p = io->private_data;
  log_event(p, "close");
  close(p->timer_fd);
  free(p->samples);
  free(p->log);
  free(p->stamp);
  free(p->follow);
  free(p);
  return 0;
}

static const snd_pcm_ioplug_callback_t capture_callbacks = {
    .start = capture_start,
    .stop = capture_stop,
    .pointer = capture_pointer,
    .transfer = capture_transfer,
    .close = capture_close,
    .prepare = capture_prepare,
    .poll_revents = capture_poll_revents,
};

static int read_samples(capture_t* p, const char* path) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return -errno;
  fseek(f, 0, SEEK_END);
  long bytes = ftell(f);
  fseek(f, 0, SEEK_SET);
  p->count = bytes > 0 ? (size_t)bytes / 2 : 0;
  p->samples = malloc(p->count * 2 + 2);
  size_t got = p->samples ? fread(p->samples, 2, p->count, f) : 0;
  fclose(f);
  if (p->samples == NULL) return -ENOMEM;
  p->count = got;
  return 0;
}

SND_PCM_PLUGIN_DEFINE_FUNC(nadavex_capture) {
  (void)root;
  const char* file = NULL;
  const char* log = NULL;
  const char* stamp = NULL;
  const char* follow = NULL;
  long rate = 44100, speed = 1, overrun_at = -1, lose_after = -1;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0) {
      continue;
    }
    if (strcmp(id, "file") == 0 && snd_config_get_string(n, &file) >= 0) continue;
    if (strcmp(id, "log") == 0 && snd_config_get_string(n, &log) >= 0) continue;
    if (strcmp(id, "start_stamp") == 0 && snd_config_get_string(n, &stamp) >= 0) continue;
    if (strcmp(id, "follow") == 0 && snd_config_get_string(n, &follow) >= 0) continue;
    if (strcmp(id, "rate") == 0 && snd_config_get_integer(n, &rate) >= 0) continue;
    if (strcmp(id, "speed") == 0 && snd_config_get_integer(n, &speed) >= 0) continue;
    if (strcmp(id, "overrun_at") == 0 && snd_config_get_integer(n, &overrun_at) >= 0) continue;
    if (strcmp(id, "lose_after") == 0 && snd_config_get_integer(n, &lose_after) >= 0) continue;
    return -EINVAL;
  }
  if (stream != SND_PCM_STREAM_CAPTURE || file == NULL || speed < 1) return -EINVAL;

  capture_t* p = calloc(1, sizeof *p);
  if (p == NULL) return -ENOMEM;
  int err = read_samples(p, file);
  if (err < 0) {
    free(p);
    return err;
  }
  p->speed = speed;
  p->overrun_at = overrun_at;
  p->lose_after = lose_after;
  p->log = log != NULL ? strdup(log) : NULL;
  p->stamp = stamp != NULL ? strdup(stamp) : NULL;
  p->follow = follow != NULL ? strdup(follow) : NULL;
  p->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (p->timer_fd < 0) {
    err = -errno;
    free(p->samples);
    free(p->log);
    free(p->stamp);
    free(p->follow);
    free(p);
    return err;
  }
  p->io.version = SND_PCM_IOPLUG_VERSION;
  p->io.name = "Nadavex test microphone";
  p->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
  p->io.poll_fd = p->timer_fd;
  p->io.poll_events = POLLIN;
  p->io.mmap_rw = 0;
  p->io.callback = &capture_callbacks;
  p->io.private_data = p;

  err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
  if (err < 0) {
    close(p->timer_fd);
    free(p->samples);
    free(p->log);
    free(p->stamp);
    free(p->follow);
    free(p);
    return err;
  }
  log_event(p, "open"); /* from here on, closing it logs "close" */
  static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE};
  if ((err = snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(&p->io, SND_PCM_IOPLUG_HW_FORMAT, 1, formats)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 1)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_RATE, (unsigned)rate,
                                             (unsigned)rate)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 256,
                                             4 * 1024 * 1024)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(&p->io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64)) < 0) {
    snd_pcm_ioplug_delete(&p->io);
    return err;
  }
  *pcmp = p->io.pcm;
  return 0;
}

SND_PCM_PLUGIN_SYMBOL(nadavex_capture);
