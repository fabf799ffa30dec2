#include "application_look.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

namespace nadavex {

namespace {

constexpr int kIndicatorSize = 13;

class NadavexStyle : public QProxyStyle {
 public:
  NadavexStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return kIndicatorSize;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
};

}  // namespace

// The application takes ownership of the style, which the analyser cannot see.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void ApplyApplicationLook(QApplication& app) {
  app.setStyle(new NadavexStyle);
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

}  // namespace nadavex
