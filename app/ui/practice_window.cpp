#include "practice_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace nadavex {

namespace {

constexpr int kGap = 8;  // between the main window's frame and the practice window's

// The window manager's frame around `window`; none before it is first shown.
QMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inside = window.geometry();
  return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
          frame.bottom() - inside.bottom()};
}

}  // namespace

QRect ScreenAreaFor(const QRect& mainFrame, const std::vector<QRect>& areas) {
  if (areas.empty()) return {};
  QRect best = areas.front();
  qint64 bestShared = 0;
  for (const QRect& area : areas) {
    const QRect shared = area.intersected(mainFrame);
    const qint64 size = static_cast<qint64>(shared.width()) * shared.height();
    if (size > bestShared) {
      best = area;
      bestShared = size;
    }
  }
  return best;
}

QRect PlacedBeside(const QRect& mainFrame, const QSize& frameSize, const QRect& area) {
  const QSize size = frameSize.boundedTo(area.size());
  const int right = mainFrame.left() + mainFrame.width() + kGap;
  const int left = mainFrame.left() - kGap - size.width();
  const int areaEnd = area.left() + area.width();
  int x = areaEnd - size.width();
  if (right >= area.left() && right + size.width() <= areaEnd) {
    x = right;
  } else if (left >= area.left() && left + size.width() <= areaEnd) {
    x = left;
  }
  const int y = std::clamp(mainFrame.top(), area.top(), area.top() + area.height() - size.height());
  return {QPoint(x, y), size};
}

void PlacePracticeWindow(QWidget& window, const QWidget& mainWindow) {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    areas.push_back(screen->availableGeometry());
  }
  if (areas.empty()) return;
  const QRect mainFrame = mainWindow.frameGeometry();
  // Until the window has been shown its frame is unknown: the main window's
  // stands in for it.
  QMargins frame = FrameOf(window);
  if (frame.isNull()) frame = FrameOf(mainWindow);
  const QRect placed =
      PlacedBeside(mainFrame, window.size().grownBy(frame), ScreenAreaFor(mainFrame, areas));
  window.resize(placed.size().shrunkBy(frame));
  // move places the frame's corner, as PlacedBeside gives it.
  window.move(placed.topLeft());
}

void CloseOnEscape(QWidget& window) {
  // Not a shortcut: a shortcut also fires while an open list of the window
  // (a combo box's) is what Escape should close. A key press no control
  // took comes up to the window, as a dialog's Escape does.
  class EscapeCloses : public QObject {
   public:
    explicit EscapeCloses(QWidget& owner) : QObject(&owner), window_(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (watched != &window_ || event->type() != QEvent::KeyPress ||
          !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        return false;
      }
      window_.close();
      return true;
    }

   private:
    QWidget& window_;
  };
  window.installEventFilter(new EscapeCloses(window));
}

}  // namespace nadavex
