#include "ui/qt_host_services.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QThread>
#include <utility>

#include "ui/message_box.h"

namespace nadavex {

QtHostServices::QtHostServices(MessageShower shower)
    : shower_(std::move(shower)),
      dispatcher_(QAbstractEventDispatcher::instance(QThread::currentThread())) {}

QtHostServices::~QtHostServices() {
  QtHostServices::ShowArrowPointer();
}

void QtHostServices::ShowModalBox(const std::string& text, const std::string& title) {
  ShowModalMessage(text, title);
}

void QtHostServices::ShowMessage(const std::string& text, const std::string& title) {
  shower_(text, title.empty() ? std::string("Nadavex") : title);
}

void QtHostServices::ShowBusyPointer() {
  if (busy_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  busy_ = true;
}

void QtHostServices::ShowArrowPointer() {
  if (!busy_) return;
  QApplication::restoreOverrideCursor();
  busy_ = false;
}

void QtHostServices::WaitForEvents() {
  if (quitting_.load()) return;
  // A wake-up that came before this call: dispatch what is pending and go.
  if (wakePending_.exchange(false)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // Sleeps in the event dispatcher until an event arrives or WakeUp calls
  // its wakeUp(); a wake-up racing with this call is kept by the dispatcher.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  wakePending_.store(false);
}

void QtHostServices::SetQuitting() {
  quitting_.store(true);
  WakeUp();
}

void QtHostServices::WakeUp() {
  wakePending_.store(true);
  if (dispatcher_ != nullptr) dispatcher_->wakeUp();
}

}  // namespace nadavex
