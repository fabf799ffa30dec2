/*
 * Builds the bold font, with a sans-serif substitute if the family is missing.
 */
#include "ui/window_font.h"

namespace nadavex {

QFont WindowFont(double pointSize) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(pointSize);
  font.setBold(true);
  return font;
}

}  // namespace nadavex
