#pragma once

#include <QWidget>
#include <vector>

class QPainter;

namespace nadavex {

// The expected swaras of a varisai take as a staircase of target bands in
// time, and the sung pitch over it, in cents over Sa. While the take runs it
// shows the seconds around the present moment; afterwards the whole take.
// What the window shows is kept: as the present moment moves, Qt scrolls it
// by whole pixels and only the columns that came in and those the new
// points fall in are drawn, and nothing is drawn while the window is not on
// screen.
class VarisaiTraceView : public QWidget {
  Q_OBJECT

 public:
  struct Step {
    double onsetSeconds;
    double lengthSeconds;
    double cents;
  };
  struct Point {
    double seconds;
    double cents;  // NaN: no voice
  };

  explicit VarisaiTraceView(QWidget* parent = nullptr);

  // Steps and points in the order of their time.
  void setSteps(std::vector<Step> steps, double toleranceCents);
  void setPoints(std::vector<Point> points);
  void addPoints(const std::vector<Point>& points);
  // The present moment on the take's clock; a negative one shows the whole take.
  void setNow(double seconds);
  std::size_t pointCount() const { return points_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Pixels a second at the present width.
  double scale() const;
  // The column, on the take's clock, of the view's left edge at `now`.
  double leftColumnAt(double now) const;
  double xOf(double seconds) const { return seconds * scale() - left_; }
  double secondsAt(double x) const { return (x + left_) / scale(); }
  // Fills `area` with the bands and the sung pitch.
  void drawArea(QPainter& p, const QRect& area) const;
  bool onScreen() const;
  // Draws the whole view at the next paint.
  void redraw();

  std::vector<Step> steps_;
  std::vector<Point> points_;
  double tolerance_ = 15.0;
  double now_ = -1.0;
  // The cents shown at the top and at the bottom, and the take's length.
  double highest_ = 0.0;
  double lowest_ = 0.0;
  double end_ = 0.0;
  double left_ = 0.0;  // the column of the view's left edge
  // What the window shows is not the present state: it is drawn whole when
  // the view is next on screen.
  bool stale_ = false;
};

}  // namespace nadavex
