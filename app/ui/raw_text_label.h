#pragma once

#include <QLabel>
#include <string>
#include <string_view>

namespace nadavex {

// A label the tuning handlers write into. It keeps the exact characters it
// was given (the result text breaks its lines with LF CR and CR LF) and
// shows each such pair as one line break. Wraps at its width, top-left.
class RawTextLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString rawText READ rawQString)

 public:
  explicit RawTextLabel(QWidget* parent = nullptr);

  void setRawText(std::string_view text);
  const std::string& rawText() const { return raw_; }

 private:
  QString rawQString() const { return QString::fromStdString(raw_); }

  std::string raw_;
};

}  // namespace nadavex
