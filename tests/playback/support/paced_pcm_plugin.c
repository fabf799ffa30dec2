/* A test output that plays in real time without a sound card: an ALSA I/O
 * plugin (pcm type "nadavex_paced") whose position advances with the
 * monotonic clock and never passes what was written. A timerfd, ticking once
 * a period while running, is its poll descriptor. The samples are thrown
 * away; put the "file" plugin over it to keep them.
 *
 * Optional keys inject the faults of a failing device, counted afresh for
 * each open:
 *   fault_write N     the Nth transfer (from 1) fails ...
 *   fault_error "E"   ... with EPIPE (an underrun), ESTRPIPE (a suspend),
 *                     EIO or ENODEV (default EIO) ...
 *   fault_repeat M    ... and so do the M-1 transfers after it (0: every
 *                     transfer from the Nth on; default 1)
 *   resume_refusals K the first K resumes leave the device suspended
 *                     (-1: it never resumes)
 *   stall_after F     the device plays F frames, then takes nothing more
 *   hang_write N      the Nth transfer blocks for hang_ms milliseconds
 *   poll_error N      from the Nth poll on, the device reports POLLERR
 *   fail_start B      starting the stream fails with EIO
 *   fail_delay B      asking for the delay fails with EIO
 *   log "path"        on close, appends "transfers T resumes R" to path
 *   start_stamp "path" each start writes its moment on the monotonic clock
 *                     to path ("seconds nanoseconds"): when the first
 *                     sample written plays */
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
  struct timespec started;
  uint64_t written; /* frames handed over since the last prepare */
  uint64_t played;  /* frames played when last stopped */

  /* Faults (see the keys above) and what has happened so far. */
  snd_pcm_ioplug_callback_t callbacks;
  long fault_write, fault_repeat, fault_error;
  long resume_refusals, stall_after, hang_write, hang_ms, poll_error;
  int fail_start;
  char* log_path;
  char* stamp_path;
  long transfers, resumes, polls;
  snd_pcm_state_t state_before_suspend;
} paced_t;

static uint64_t frames_since_start(const paced_t* p) {
  return pcm_clock_frames_since(&p->started, p->io.rate, 1);
}

static uint64_t played_frames(const paced_t* p) {
  if (!p->running) return p->played;
  uint64_t played = frames_since_start(p);
  if (p->stall_after > 0 && played > (uint64_t)p->stall_after) played = (uint64_t)p->stall_after;
  return played < p->written ? played : p->written;
}

static void sleep_ms(long ms) {
  struct timespec left = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

static void arm_timer(paced_t* p, int on) {
  pcm_clock_arm(p->timer_fd, on, p->io.period_size, p->io.rate, 1);
}

static int paced_start(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  if (p->fail_start) return -EIO;
  clock_gettime(CLOCK_MONOTONIC, &p->started);
  if (p->stamp_path != NULL) pcm_clock_write_stamp(p->stamp_path, &p->started);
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
  long n = ++p->transfers;
  if (n == p->hang_write) sleep_ms(p->hang_ms);
  if (p->fault_write > 0 && n >= p->fault_write &&
      (p->fault_repeat == 0 || n < p->fault_write + p->fault_repeat)) {
    if (p->fault_error == EPIPE) snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
    if (p->fault_error == ENODEV) snd_pcm_ioplug_set_state(io, SND_PCM_STATE_DISCONNECTED);
    if (p->fault_error == ESTRPIPE) {
      p->state_before_suspend = io->state;
      snd_pcm_ioplug_set_state(io, SND_PCM_STATE_SUSPENDED);
    }
    return -p->fault_error;
  }
  p->written += size;
  return (snd_pcm_sframes_t)size;
}

/* libasound's resume of an I/O plugin always succeeds; a refused resume
 * shows as a device that is still suspended. */
static int paced_resume(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  ++p->resumes;
  if (p->resume_refusals < 0 || p->resumes <= p->resume_refusals) return 0;
  snd_pcm_ioplug_set_state(io, p->state_before_suspend);
  return 0;
}

static int paced_failing_delay(snd_pcm_ioplug_t* io, snd_pcm_sframes_t* delay) {
  (void)io;
  *delay = 0;
  return -EIO;
}

static int paced_poll_revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                              unsigned short* revents) {
  paced_t* p = io->private_data;
  uint64_t ticks;
  (void)!read(p->timer_fd, &ticks, sizeof ticks);
  *revents = (nfds > 0 && (pfd[0].revents & POLLIN)) ? POLLOUT : 0;
  if (p->poll_error > 0 && ++p->polls >= p->poll_error) *revents = POLLERR;
  return 0;
}

static int paced_close(snd_pcm_ioplug_t* io) {
  paced_t* p = io->private_data;
  if (p->log_path != NULL) {
    FILE* log = fopen(p->log_path, "a");
    if (log != NULL) {
      fprintf(log, "transfers %ld resumes %ld\n", p->transfers, p->resumes);
      fclose(log);
    }
  }
  close(p->timer_fd);
  free(p->log_path);
  free(p->stamp_path);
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
    .resume = paced_resume,
};

static int error_named(const char* name) {
  if (strcmp(name, "EPIPE") == 0) return EPIPE;
  if (strcmp(name, "ESTRPIPE") == 0) return ESTRPIPE;
  if (strcmp(name, "EIO") == 0) return EIO;
  if (strcmp(name, "ENODEV") == 0) return ENODEV;
  return 0;
}

/* Reads one fault key into *p; 1 when `id` was one, -EINVAL for a bad value. */
static int read_fault_key(paced_t* p, const char* id, snd_config_t* n) {
  static const char* const numbers[] = {"fault_write", "fault_repeat", "resume_refusals",
                                        "stall_after", "hang_write",   "hang_ms",
                                        "poll_error",  "fail_start",   "fail_delay"};
  long* const targets[] = {&p->fault_write,
                           &p->fault_repeat,
                           &p->resume_refusals,
                           &p->stall_after,
                           &p->hang_write,
                           &p->hang_ms,
                           &p->poll_error,
                           NULL,
                           NULL};
  for (size_t k = 0; k < sizeof numbers / sizeof numbers[0]; ++k) {
    if (strcmp(id, numbers[k]) != 0) continue;
    long value;
    if (snd_config_get_integer(n, &value) < 0) return -EINVAL;
    if (targets[k] != NULL) *targets[k] = value;
    if (strcmp(id, "fail_start") == 0) p->fail_start = value != 0;
    if (strcmp(id, "fail_delay") == 0 && value != 0) p->callbacks.delay = paced_failing_delay;
    return 1;
  }
  const char* text;
  if (strcmp(id, "fault_error") == 0) {
    if (snd_config_get_string(n, &text) < 0 || (p->fault_error = error_named(text)) == 0) {
      return -EINVAL;
    }
    return 1;
  }
  if (strcmp(id, "log") == 0) {
    if (snd_config_get_string(n, &text) < 0 || (p->log_path = strdup(text)) == NULL) {
      return -EINVAL;
    }
    return 1;
  }
  if (strcmp(id, "start_stamp") == 0) {
    if (snd_config_get_string(n, &text) < 0 || (p->stamp_path = strdup(text)) == NULL) {
      return -EINVAL;
    }
    return 1;
  }
  return 0;
}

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
  if (stream != SND_PCM_STREAM_PLAYBACK) return -EINVAL;
  paced_t* p = calloc(1, sizeof *p);
  if (p == NULL) return -ENOMEM;
  p->callbacks = paced_callbacks;
  p->fault_repeat = 1;
  p->fault_error = EIO;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id;
    if (snd_config_get_id(n, &id) < 0) continue;
    if (strcmp(id, "comment") == 0 || strcmp(id, "type") == 0 || strcmp(id, "hint") == 0) {
      continue;
    }
    if (read_fault_key(p, id, n) <= 0) {
      free(p->log_path);
      free(p->stamp_path);
      free(p);
      return -EINVAL;
    }
  }
  p->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (p->timer_fd < 0) {
    int err = -errno;
    free(p->log_path);
    free(p->stamp_path);
    free(p);
    return err;
  }
  p->io.version = SND_PCM_IOPLUG_VERSION;
  p->io.name = "Nadavex paced test output";
  p->io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA;
  p->io.poll_fd = p->timer_fd;
  p->io.poll_events = POLLIN;
  p->io.mmap_rw = 0;
  p->io.callback = &p->callbacks;
  p->io.private_data = p;

  int err = snd_pcm_ioplug_create(&p->io, name, stream, mode);
  if (err < 0) {
    close(p->timer_fd);
    free(p->log_path);
    free(p->stamp_path);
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
