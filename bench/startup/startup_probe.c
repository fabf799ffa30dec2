/* Starts one program on the current X display and prints one line of
 * figures about its start:
 *   map_ms=...   milliseconds from exec to its first top-level window mapped
 *   rss_kb=...   resident memory (VmRSS) a fixed time after exec
 *   libs=...     shared libraries mapped then (distinct files in its maps)
 *   aubio=0|1 charts=0|1 avcodec=0|1   whether those libraries are mapped
 * then ends the program (SIGTERM, then SIGKILL after a second).
 *   startup_probe [-s SETTLE_MS] [-t TIMEOUT_MS] [-p PREPARE -k KEY] PROGRAM [ARGS...]
 * With -p and -k, after those figures it runs the shell command PREPARE
 * (given the program's pid in $1; it opens a menu, say), then sends KEY with
 * xdotool and prints
 *   open_ms=...  milliseconds from sending KEY to the next window mapped
 * (the time xdotool takes to start is included).
 * The window is found by watching the root window's children being mapped
 * (no window manager is needed) and matched by its _NET_WM_PID. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

/* The window's _NET_WM_PID, or 0 when it has none. */
static long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = NULL;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != NULL && format == 32 && count == 1) {
    pid = (long)*(unsigned long*)data;
  }
  if (data != NULL) XFree(data);
  return pid;
}

/* Waits for a window of the process to be mapped; the time in ms since
 * start, or a negative value when none appeared in time or it ended. */
static double WaitForMap(Display* display, pid_t pid, double start, double timeoutMs, int* ended) {
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  struct pollfd fd = {.fd = ConnectionNumber(display), .events = POLLIN};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.override_redirect) continue;
      double at = NowMs() - start;
      long owner = WindowPid(display, event.xmap.window, pidAtom);
      if (owner == 0 || owner == (long)pid) return at;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      *ended = 1;
      return -1.0;
    }
    double left = timeoutMs - (NowMs() - start);
    if (left <= 0) return -1.0;
    poll(&fd, 1, left < 50 ? (int)left + 1 : 50);
  }
}

static long ResidentKb(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) return -1;
  char line[256];
  long kb = -1;
  while (fgets(line, sizeof line, file) != NULL) {
    if (sscanf(line, "VmRSS: %ld", &kb) == 1) break;
  }
  fclose(file);
  return kb;
}

/* Counts the distinct shared objects in the process's maps and notes
 * whether the three watched libraries are among them. */
static int SharedLibraries(pid_t pid, int* aubio, int* charts, int* avcodec) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/maps", (int)pid);
  FILE* file = fopen(path, "r");
  *aubio = *charts = *avcodec = 0;
  if (file == NULL) return -1;
  char line[4096];
  char** seen = NULL;
  int count = 0;
  while (fgets(line, sizeof line, file) != NULL) {
    char* name = strchr(line, '/');
    if (name == NULL) continue;
    name[strcspn(name, "\n")] = '\0';
    const char* base = strrchr(name, '/') + 1;
    if (strstr(base, ".so") == NULL) continue;
    int known = 0;
    for (int i = 0; i < count && !known; ++i) known = strcmp(seen[i], name) == 0;
    if (known) continue;
    char** grown = realloc(seen, sizeof *seen * (size_t)(count + 1));
    if (grown == NULL) break;
    seen = grown;
    seen[count++] = strdup(name);
    if (strncmp(base, "libaubio", 8) == 0) *aubio = 1;
    if (strncmp(base, "libQt6Charts", 12) == 0) *charts = 1;
    if (strncmp(base, "libavcodec", 10) == 0) *avcodec = 1;
  }
  fclose(file);
  for (int i = 0; i < count; ++i) free(seen[i]);
  free(seen);
  return count;
}

/* Runs `prepare` with the program's pid, sends `key`, and waits for the
 * next window of the program to be mapped: the time in ms from sending the
 * key, or a negative value. */
static double OpenByKey(Display* display, pid_t pid, const char* prepare, const char* key,
                        double timeoutMs, int* ended) {
  char command[4096];
  snprintf(command, sizeof command, "sh -c '%s' sh %d", prepare, (int)pid);
  if (system(command) != 0) return -1.0;
  /* Only the windows mapped from now on count. */
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
  double start = NowMs();
  pid_t sender = fork();
  if (sender < 0) return -1.0;
  if (sender == 0) {
    close(ConnectionNumber(display));
    execlp("xdotool", "xdotool", "key", key, (char*)NULL);
    _exit(127);
  }
  double opened = WaitForMap(display, pid, start, timeoutMs, ended);
  waitpid(sender, NULL, 0);
  return opened;
}

int main(int argc, char** argv) {
  double settleMs = 2000.0;
  double timeoutMs = 20000.0;
  const char* prepare = NULL;
  const char* key = NULL;
  int opt;
  while ((opt = getopt(argc, argv, "+s:t:p:k:")) != -1) {
    if (opt == 's')
      settleMs = atof(optarg);
    else if (opt == 't')
      timeoutMs = atof(optarg);
    else if (opt == 'p')
      prepare = optarg;
    else if (opt == 'k')
      key = optarg;
    else
      return 2;
  }
  if (optind >= argc) {
    fprintf(stderr, "usage: startup_probe [-s SETTLE_MS] [-t TIMEOUT_MS] PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "startup_probe: cannot open the X display\n");
    return 2;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);

  double start = NowMs();
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(ConnectionNumber(display));
    execv(argv[optind], argv + optind);
    fprintf(stderr, "startup_probe: cannot run %s: %s\n", argv[optind], strerror(errno));
    _exit(127);
  }

  int ended = 0;
  double mapped = WaitForMap(display, pid, start, timeoutMs, &ended);
  int status = 1;
  if (mapped < 0) {
    fprintf(stderr, "startup_probe: %s mapped no window\n", argv[optind]);
  } else {
    double left = settleMs - (NowMs() - start);
    if (left > 0) usleep((useconds_t)(left * 1000.0));
    int aubio = 0, charts = 0, avcodec = 0;
    long rss = ResidentKb(pid);
    int libs = SharedLibraries(pid, &aubio, &charts, &avcodec);
    printf("map_ms=%.1f rss_kb=%ld libs=%d aubio=%d charts=%d avcodec=%d", mapped, rss, libs, aubio,
           charts, avcodec);
    status = rss < 0 || libs < 0;
    if (prepare != NULL && key != NULL && !status) {
      double opened = OpenByKey(display, pid, prepare, key, timeoutMs, &ended);
      if (opened < 0) {
        fprintf(stderr, "startup_probe: no window opened by %s\n", key);
        status = 1;
      }
      printf(" open_ms=%.1f", opened);
    }
    printf("\n");
  }
  if (!ended) kill(pid, SIGTERM);
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(pid, NULL, WNOHANG) == pid;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
  }
  XCloseDisplay(display);
  return status;
}
