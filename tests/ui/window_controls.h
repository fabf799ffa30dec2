#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "ui/raw_text_label.h"

namespace nadavex {

// A window's control found by its control name (its objectName), as an
// assistive tool or a test sees it; a missing one fails the test.
template <typename Control = QWidget>
Control* ControlNamed(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) throw std::runtime_error(std::string("no control named ") + name);
  return control;
}

inline QPushButton* Button(const QWidget& window, const char* name) {
  return ControlNamed<QPushButton>(window, name);
}
inline QRadioButton* Option(const QWidget& window, const char* name) {
  return ControlNamed<QRadioButton>(window, name);
}
inline RawTextLabel* RawLabel(const QWidget& window, const char* name) {
  return ControlNamed<RawTextLabel>(window, name);
}
inline QAction* Action(const QWidget& window, const char* name) {
  return ControlNamed<QAction>(window, name);
}
inline QLabel* Label(const QWidget& window, const char* name) {
  return ControlNamed<QLabel>(window, name);
}
inline QComboBox* ComboBox(const QWidget& window, const char* name) {
  return ControlNamed<QComboBox>(window, name);
}
inline QCheckBox* CheckBox(const QWidget& window, const char* name) {
  return ControlNamed<QCheckBox>(window, name);
}
inline QSpinBox* SpinBox(const QWidget& window, const char* name) {
  return ControlNamed<QSpinBox>(window, name);
}
inline QSlider* Slider(const QWidget& window, const char* name) {
  return ControlNamed<QSlider>(window, name);
}
inline QTableWidget* Table(const QWidget& window, const char* name) {
  return ControlNamed<QTableWidget>(window, name);
}

// Two of `area`'s own widgets on show that lie over one another, or "":
// each by its control name, else by what a screen reader calls it, else by
// its class.
inline std::string Overlapping(const QWidget& area) {
  const auto name = [](const QWidget& w) -> std::string {
    if (!w.objectName().isEmpty()) return w.objectName().toStdString();
    if (!w.accessibleName().isEmpty()) return w.accessibleName().toStdString();
    return w.metaObject()->className();
  };
  const QList<QWidget*> widgets = area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (qsizetype i = 0; i < widgets.size(); ++i) {
    for (qsizetype j = i + 1; j < widgets.size(); ++j) {
      if (widgets[i]->isVisible() && widgets[j]->isVisible() &&
          widgets[i]->geometry().intersects(widgets[j]->geometry())) {
        return name(*widgets[i]) + " and " + name(*widgets[j]);
      }
    }
  }
  return {};
}

}  // namespace nadavex
