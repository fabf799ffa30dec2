#pragma once

#include <QWidget>

#include "music/talas.h"

namespace nadavex {

// The tala's beats in a row, its angas or chapu groups apart, each anga's or
// group's first beat drawn larger and the present beat filled.
class TalaBeatsView : public QWidget {
  Q_OBJECT

 public:
  explicit TalaBeatsView(QWidget* parent = nullptr);
  void setTala(music::Tala tala);
  // -1: none.
  void setBeat(int beat);
  int beat() const { return beat_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  music::Tala tala_;
  int beat_ = -1;
};

}  // namespace nadavex
