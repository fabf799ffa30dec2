/* The clock of the test ALSA plugins: a device that moves `rate` x `speed`
 * frames a second from the moment it starts, and a timer that wakes its
 * reader or writer once a period. */
#pragma once

#include <alsa/asoundlib.h>
#include <stdint.h>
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
