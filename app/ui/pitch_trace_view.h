#pragma once

#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <vector>

namespace nadavex {

// The sung pitch of the last seconds as a scrolling trace, in cents over Sa
// from -200 to +1400: a labelled line for each swara it is given, the
// target's tolerance band shaded, the newest point at the right edge and the time
// without voice left blank.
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
  void setTrace(std::vector<float> points, std::size_t capacity);
  void setTarget(double cents, double toleranceCents);
  void setSwaraLines(std::vector<SwaraLine> lines);
  const std::vector<SwaraLine>& swaraLines() const { return lines_; }

  QSize sizeHint() const override { return {640, 320}; }

  // The vertical place of `cents` in a plot area `height` pixels high.
  static double yOf(double cents, double height);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintBackground(QPainter& p);

  QPixmap background_;
  bool backgroundDirty_ = true;
  std::vector<SwaraLine> lines_;
  std::vector<float> points_;
  std::size_t capacity_ = 1000;
  double targetCents_ = 701.955;
  double tolerance_ = 10.0;
};

}  // namespace nadavex
