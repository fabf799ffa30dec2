/*
 * Keeps the given text in raw_ and shows a converted copy, as plain text so that tags in it are
 * not interpreted.
 */
#include "ui/raw_text_label.h"

#include "core/line_breaks.h"

namespace nadavex {

RawTextLabel::RawTextLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void RawTextLabel::setRawText(std::string_view text) {
  raw_ = std::string(text);
  setText(QString::fromStdString(ToDisplayLineBreaks(raw_)));
}

}  // namespace nadavex
