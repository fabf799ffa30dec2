/* The clock of the test ALSA plugins: a device that moves `rate` x `speed`
 * frames a second from the moment it starts, and a timer that wakes its
 * reader or writer once a period. */
#pragma once

#include <alsa/asoundlib.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/timerfd.h>
#include <time.h>

/* Frames moved since `started`. */
static inline uint64_t pcm_clock_frames_since(const struct timespec* started, unsigned rate,
                                              uint64_t speed) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  int64_t ns =
      (int64_t)(now.tv_sec - started->tv_sec) * 1000000000 + (now.tv_nsec - started->tv_nsec);
  if (ns < 0) ns = 0;
  return (uint64_t)ns * rate * speed / 1000000000u;
}

/* Arms the timer `fd` to fire once a period of `period` frames, or disarms
 * it when `on` is 0. */
static inline void pcm_clock_arm(int fd, int on, snd_pcm_uframes_t period, unsigned rate,
                                 uint64_t speed) {
  struct itimerspec timer;
  memset(&timer, 0, sizeof timer);
  if (on && rate > 0) {
    uint64_t ns = (uint64_t)period * 1000000000u / rate / speed;
    if (ns == 0) ns = 1000000;
    timer.it_interval.tv_sec = (time_t)(ns / 1000000000u);
    timer.it_interval.tv_nsec = (long)(ns % 1000000000u);
    timer.it_value = timer.it_interval;
  }
  timerfd_settime(fd, 0, &timer, NULL);
}

/* Writes the moment `at` to the file `path` whole (through a file beside it
 * and a rename), so that a reader sees the old moment or the new one. */
static inline void pcm_clock_write_stamp(const char* path, const struct timespec* at) {
  char part[4096];
  if (snprintf(part, sizeof part, "%s.part", path) >= (int)sizeof part) return;
  FILE* f = fopen(part, "w");
  if (f == NULL) return;
  fprintf(f, "%lld %ld\n", (long long)at->tv_sec, at->tv_nsec);
  fclose(f);
  rename(part, path);
}

/* The moment in the file `path`: 1 when there is one. */
static inline int pcm_clock_read_stamp(const char* path, struct timespec* at) {
  FILE* f = fopen(path, "r");
  if (f == NULL) return 0;
  long long sec = 0;
  long nsec = 0;
  int got = fscanf(f, "%lld %ld", &sec, &nsec);
  fclose(f);
  if (got != 2) return 0;
  at->tv_sec = (time_t)sec;
  at->tv_nsec = nsec;
  return 1;
}

/* Nanoseconds from `from` to `to`. */
static inline int64_t pcm_clock_ns_between(const struct timespec* from, const struct timespec* to) {
  return (int64_t)(to->tv_sec - from->tv_sec) * 1000000000 + (to->tv_nsec - from->tv_nsec);
}
