/*
 * Paints a push button in two steps: the style draws it without its caption, then the caption is
 * drawn over it with word wrap.
 */
#include "ui/wrapping_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace nadavex {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void WrappingButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // The style draws the face and the focus frame; the caption is ours.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  // While pressed, the caption shifts by the style's own offsets, to move with the face.
  if (isDown()) {
    textArea.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  // Where the style hides access-key underlines, the ampersand must still be left out of the drawn
  // caption.
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
    flags |= Qt::TextHideMnemonic;
  }
  painter.drawItemText(textArea, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

}  // namespace nadavex
