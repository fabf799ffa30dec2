#include "ui/practice_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace nadavex {

namespace {

constexpr int kGap = 8;  // between the main window's frame and the practice window's

// The window manager's frame around `window`, known once it has a native
// window (it has been shown); until then the main window's stands in.
QMargins FrameOf(const QWidget& window, const QWidget& mainWindow) {
  for (const QWidget* known : {&window, &mainWindow}) {
    if (const QWindow* native = known->windowHandle()) return native->frameMargins();
  }
  return {};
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
  const QMargins frame = FrameOf(window, mainWindow);
  const QRect area = ScreenAreaFor(mainFrame, areas);
  window.resize(PlacedBeside(mainFrame, window.size().grownBy(frame), area).size().shrunkBy(frame));
  // Placed by the size it took: a window whose minimum is larger than the
  // screen goes to the screen's top left corner, its buttons on screen
  // before its far edges. move places the frame's corner.
  window.move(PlacedBeside(mainFrame, window.size().grownBy(frame), area).topLeft());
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
