#pragma once

#include <QWidget>
#include <vector>

namespace nadavex {

// The expected swaras of a varisai take as a staircase of target bands in
// time, and the sung pitch over it, in cents over Sa. While the take runs it
// shows the seconds around the present moment; afterwards the whole take.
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

  void setSteps(std::vector<Step> steps, double toleranceCents);
  void setPoints(std::vector<Point> points);
  void addPoints(const std::vector<Point>& points);
  // The present moment on the take's clock; a negative one shows the whole take.
  void setNow(double seconds);
  std::size_t pointCount() const { return points_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Step> steps_;
  std::vector<Point> points_;
  double tolerance_ = 15.0;
  double now_ = -1.0;
};

}  // namespace nadavex
