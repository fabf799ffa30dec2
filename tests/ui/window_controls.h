#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "raw_text_label.h"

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

}  // namespace nadavex
