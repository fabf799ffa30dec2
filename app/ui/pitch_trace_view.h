#pragma once

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace nadavex {

// The sung pitch of the last seconds as a scrolling trace, in cents over Sa
// from -200 to +1400: a labelled line for each swara it is given, the
// target's tolerance band shaded, the newest point at the right edge and the
// time without voice left blank. Each new frame scrolls what the window
// shows and draws only the columns that came in, and nothing is drawn while
// the window is not on screen.
class PitchTraceView : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kLowestCents = -200.0;
  static constexpr double kHighestCents = 1400.0;

  // A swara's line across the trace, at `cents` over Sa.
  struct SwaraLine {
    double cents;
    QString label;
  };

  explicit PitchTraceView(QWidget* parent = nullptr);

  // Points oldest first, NaN for no voice; `capacity` points fill the width.
  // `frames` counts the points since the session started, the newest last:
  // it tells how far the trace scrolls.
  void setTrace(std::vector<float> points, std::size_t capacity, std::size_t frames);
  void setTarget(double cents, double toleranceCents);
  void setSwaraLines(std::vector<SwaraLine> lines);
  const std::vector<SwaraLine>& swaraLines() const { return lines_; }
  // Whether the trace shows any voice: a blank one stays as it is while
  // more frames without voice come in.
  bool showsVoice() const { return showsVoice_; }

  QSize sizeHint() const override { return {640, 320}; }

  // The vertical place of `cents` in a plot area `height` pixels high.
  static double yOf(double cents, double height);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paintBackground(QPainter& p);
  QRect plotRect() const;
  // The column of frame `frame`, counted from the session's start.
  long long columnOf(std::size_t frame) const;
  // The x of points_[index]: the newest point at the plot's right edge.
  long long xOf(std::size_t index) const;
  // The index of the newest point left of `x` (0 when there is none).
  std::size_t firstPointLeftOf(int x) const;
  // Draws the points from index `from` on.
  void drawPoints(QPainter& p, std::size_t from) const;
  // Whether `cents` is drawn: a voiced point in the trace's reach.
  static bool drawn(float cents);
  bool onScreen() const;

  QPixmap background_;
  bool backgroundDirty_ = true;
  std::vector<SwaraLine> lines_;
  std::vector<float> points_;
  std::size_t capacity_ = 1000;
  std::size_t frames_ = 0;   // the frame count the window shows
  bool showsVoice_ = false;  // of points_
  bool shownBlank_ = true;   // the window shows no voice
  // What the window shows is older than points_: it went off screen.
  bool stale_ = false;
  QPointer<QWindow> watchedWindow_;  // whose exposure is watched
  double targetCents_ = 701.955;
  double tolerance_ = 10.0;
};

}  // namespace nadavex
