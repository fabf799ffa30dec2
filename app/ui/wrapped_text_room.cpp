#include "ui/wrapped_text_room.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace nadavex {

namespace {

class WrappedTextRoom : public QObject {
 public:
  explicit WrappedTextRoom(QWidget& area) : QObject(&area), area_(area) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A new width or a changed label (its layout asks to be done again).
    if (watched == &area_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
      fit();
    }
    return false;
  }

  void fit() {
    const QLayout* layout = area_.layout();
    if (layout == nullptr || !layout->hasHeightForWidth()) return;
    area_.setMinimumHeight(layout->totalMinimumHeightForWidth(area_.width()));
  }

 private:
  QWidget& area_;
};

}  // namespace

void KeepRoomForWrappedText(QWidget& area) {
  auto* room = new WrappedTextRoom(area);
  area.installEventFilter(room);
  room->fit();
}

}  // namespace nadavex
