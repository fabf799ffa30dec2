// Sing along's delay from a voice onset to the trace showing it and to the
// readout changing, through the real window, aubio and ALSA's "default"
// microphone. The voice is written, paced in real time, into a FIFO that the
// sound server reads as its microphone (PulseAudio's module-pipe-source):
// the onset's moment is when its first samples enter the captured stream.
// Notes of 0.8 s alternate with 0.8 s of silence. Run by
// bench/practice/sing-along-cpu.sh -l, which sets the server up.
//   sing_along_latency FIFO SECONDS
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "playback/alsa/alsa_capture.h"
#include "playback/alsa/alsa_device_catalogue.h"
#include "playback/alsa/alsa_stream_output.h"
#include "practice/pitch/aubio_pitch_detector.h"
#include "practice/sing/drone_source.h"
#include "ui/pitch_trace_view.h"
#include "ui/sing_along_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Writes the voice into the FIFO in 5 ms chunks on the clock, and keeps the
// moment each note's first chunk went in.
class PacedVoice {
 public:
  PacedVoice(const char* fifo, double saHz) : saHz_(saHz) { fd_ = ::open(fifo, O_WRONLY); }
  ~PacedVoice() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open() const { return fd_ >= 0; }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  std::vector<Clock::time_point> Onsets() {
    std::lock_guard lock(mutex_);
    return onsets_;
  }

 private:
  static constexpr int kRate = 44100;
  static constexpr int kChunk = 220;          // 5 ms
  static constexpr int kNote = kChunk * 160;  // 0.8 s

  void Run() {
    // Pa and ga in turn, so that each note changes the readout.
    const double ratios[] = {1.5, 1.25};
    std::vector<std::int16_t> chunk(kChunk);
    long long at = 0;  // samples written
    const Clock::time_point start = Clock::now();
    double phase = 0.0;
    while (!stop_) {
      const long long inCycle = at % (2LL * kNote);
      const double hz = saHz_ * ratios[(at / (2LL * kNote)) % 2];
      for (int i = 0; i < kChunk; ++i) {
        const long long n = inCycle + i;
        const bool voiced = n >= kNote && n < 2LL * kNote;
        phase += 2.0 * std::numbers::pi * hz / kRate;
        chunk[static_cast<std::size_t>(i)] =
            voiced ? static_cast<std::int16_t>(8000.0 * std::sin(phase)) : std::int16_t{0};
      }
      const Clock::time_point due = start + std::chrono::microseconds(at * 1000000LL / kRate);
      std::this_thread::sleep_until(due);
      if (::write(fd_, chunk.data(), chunk.size() * sizeof(std::int16_t)) < 0) break;
      if (inCycle == kNote) {
        std::lock_guard lock(mutex_);
        onsets_.push_back(Clock::now());
      }
      at += kChunk;
    }
  }

  double saHz_;
  int fd_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> onsets_;
};

// Watches the trace's right edge and the readout as they are painted.
class Watcher : public QObject {
 public:
  Watcher(nadavex::SingAlongWindow& window)
      : window_(window),
        trace_(window.findChild<nadavex::PitchTraceView*>(QStringLiteral("picTrace"))),
        readout_(window.findChild<QLabel*>(QStringLiteral("lblReadout"))) {
    trace_->installEventFilter(this);
    readout_->installEventFilter(this);
  }
  std::vector<Clock::time_point> traceShows, readoutChanges;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || grabbing_) return false;
    const Clock::time_point now = Clock::now();
    if (watched == readout_) {
      const bool voice = window_.readoutText() != QStringLiteral("no voice");
      if (voice && !readoutVoice_) readoutChanges.push_back(now);
      readoutVoice_ = voice;
    } else {
      // What this paint shows, looked at once it is done.
      QTimer::singleShot(0, this, [this, now] {
        grabbing_ = true;
        nadavex::PitchTraceView* t = trace_;
        const QImage edge = t->grab(QRect(t->width() - 8, 0, 8, t->height())).toImage();
        grabbing_ = false;
        bool blue = false;
        for (int y = 0; y < edge.height() && !blue; ++y) {
          for (int x = 0; x < edge.width() && !blue; ++x) {
            const QColor c = edge.pixelColor(x, y);
            blue = std::abs(c.red() - 20) < 25 && std::abs(c.green() - 60) < 25 && c.blue() > 170;
          }
        }
        if (blue && !traceVoice_) traceShows.push_back(now);
        traceVoice_ = blue;
      });
    }
    return false;
  }

 private:
  nadavex::SingAlongWindow& window_;
  nadavex::PitchTraceView* trace_;
  QLabel* readout_;
  bool grabbing_ = false;
  bool traceVoice_ = false;
  bool readoutVoice_ = false;
};

// The delay from each onset to the first event after it (within 1 s).
std::vector<double> Delays(const std::vector<Clock::time_point>& onsets,
                           const std::vector<Clock::time_point>& events) {
  std::vector<double> delays;
  for (const Clock::time_point onset : onsets) {
    auto e = std::lower_bound(events.begin(), events.end(), onset);
    if (e != events.end() && MsSince(onset, *e) < 1000.0) delays.push_back(MsSince(onset, *e));
  }
  return delays;
}

void Print(const char* what, std::vector<double> d, std::size_t onsets) {
  if (d.empty()) {
    std::printf("  %s: never, over %zu onsets\n", what, onsets);
    return;
  }
  std::sort(d.begin(), d.end());
  std::printf("  %s: median %.0f ms, least %.0f ms, most %.0f ms (%zu of %zu onsets)\n", what,
              d[d.size() / 2], d.front(), d.back(), d.size(), onsets);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FIFO SECONDS\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  nadavex::alsa::AlsaCapture capture;
  nadavex::alsa::AlsaStreamOutput output;
  nadavex::alsa::AlsaDeviceCatalogue devices;
  nadavex::SingAlongParts parts{
      capture,
      output,
      [] { return nadavex::pitch::MakeAubioPitchDetector(); },
      [](double saHz) { return nadavex::sing::MakeTamburaDroneSource(saHz, 1); },
      {},
      devices,
      QString(),
      {}};
  nadavex::SingAlongWindow window(std::move(parts));
  window.show();
  PacedVoice voice(argv[1], window.saHz());
  if (!voice.Open()) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  voice.Start();
  Watcher watcher(window);
  QTimer::singleShot(500, &window,
                     [&] { window.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click(); });
  QTimer::singleShot(static_cast<int>(std::atof(argv[2]) * 1000.0) + 500, &app,
                     &QApplication::quit);
  app.exec();
  window.endSession();
  const std::vector<Clock::time_point> onsets = voice.Onsets();
  // The first onset may come before the session started.
  std::vector<Clock::time_point> counted(onsets.begin() + (onsets.empty() ? 0 : 1), onsets.end());
  Print("onset to the trace showing it", Delays(counted, watcher.traceShows), counted.size());
  Print("onset to the readout changing", Delays(counted, watcher.readoutChanges), counted.size());
  return 0;
}
